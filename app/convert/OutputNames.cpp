/*
 * Splits a sequence name once at construction into prefix, number and suffix, and name() puts them
 * back together for each frame index. faceOutputName derives the name of each face for cube-map
 * output.
 */
#include "app/convert/OutputNames.h"

#include "util/EnvironmentConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace wexaConvert {

namespace {

std::size_t fileStart(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

OutputNames::OutputNames(const std::string& name) : whole_(name) {
    // The '#' is looked for only after the last '/', so a '#' in a folder name does not number the
    // output.
    const std::size_t mark = name.find('#', fileStart(name));
    if (mark == std::string::npos)
        return;
    numbered_ = true;
    std::size_t end = mark + 1;
    // At most nine digits are taken, which keeps the stoi result within int. "dm#0001.jpg" gives
    // before "dm#", first 1, width 4 and after ".jpg", and name(2) is "dm#0003.jpg".
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) && end - mark <= 9)
        ++end;
    before_ = name.substr(0, mark + 1);
    after_ = name.substr(end);
    if (end > mark + 1) {
        digits_ = static_cast<int>(end - mark - 1);
        first_ = std::stoi(name.substr(mark + 1, end - mark - 1));
    }
}

std::string OutputNames::name(int index) const {
    if (!numbered_)
        return whole_;
    char number[32];
    std::snprintf(number, sizeof number, "%0*d", digits_, first_ + index);
    return before_ + number + after_;
}

std::string faceOutputName(const std::string& name, int face, const EnvironmentConfig& config) {
    const std::size_t start = fileStart(name);
    const std::string file = lower(name.substr(start));
    // The first face keyword found in the file part, tried in face order, is replaced by the
    // keyword of the face wanted.
    for (int f = 0; f < 6; ++f) {
        const std::string keyword = config.faceKeyword(f);
        const std::size_t at = keyword.empty() ? std::string::npos : file.find(keyword);
        if (at != std::string::npos)
            return name.substr(0, start + at) + config.faceKeyword(face) + name.substr(start + at + keyword.size());
    }
    const std::size_t dot = name.find_last_of('.');
    const std::size_t insert = dot == std::string::npos || dot < start ? name.size() : dot;
    return name.substr(0, insert) + config.faceKeyword(face) + name.substr(insert);
}

} // namespace wexaConvert

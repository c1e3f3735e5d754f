#include "util/MediaName.h"

#include "util/EnvironmentConfig.h"
#include "util/PathUtil.h"

#include <cctype>
#include <climits>
#include <cstdio>

FaceKind faceKind(const std::string& name) {
    return EnvironmentConfig::instance().keywords.faceKind(name);
}

std::string toFacePattern(const std::string& name) {
    return EnvironmentConfig::instance().keywords.toFacePattern(name);
}

namespace {

// printf of one number into a pattern without zero bytes.
std::string formatPart(const std::string& pattern, int number) {
    const int size = std::snprintf(nullptr, 0, pattern.c_str(), number);
    if (size < 0)
        return pattern;
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern.c_str(), number);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

} // namespace

std::string formatSequenceName(const std::string& pattern, int number) {
    // The formatting would stop at a zero byte: each part between zero bytes is formatted on
    // its own, so the text after one is kept (and the number still lands in the name).
    std::string out;
    std::size_t start = 0;
    for (std::size_t zero; (zero = pattern.find('\0', start)) != std::string::npos; start = zero + 1)
        out += formatPart(pattern.substr(start, zero - start), number) + '\0';
    return out + formatPart(pattern.substr(start), number);
}

namespace {

// The byte position in name whose lower-cased text up to there is lowerPrefix; npos when
// there is none. Lower-casing can change the length of a character in UTF-8 (the Kelvin
// sign becomes a one-byte "k"), so positions in the pattern are not always positions in
// the name.
std::size_t positionInName(const std::string& name, const std::string& lowerPrefix) {
    const std::size_t p = lowerPrefix.size();
    if (p <= name.size() && toLower(name.substr(0, p)) == lowerPrefix)
        return p;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue; // inside a character
        const std::string lower = toLower(name.substr(0, i));
        if (lower == lowerPrefix)
            return i;
        if (lower.size() > p)
            break;
    }
    return std::string::npos;
}

// Text that a printf pattern shows as it is.
std::string escapePercent(const std::string& text) {
    return replaceAll(text, "%", "%%");
}

} // namespace

MediaName parseMediaName(const std::string& name) {
    return parseMediaName(name, EnvironmentConfig::instance());
}

MediaName parseMediaName(const std::string& name, const EnvironmentConfig& env) {
    const FileNameKeywords& keywords = env.keywords;
    MediaName media;
    media.kind = keywords.faceKind(name);
    media.pattern = toLower(name);
    bool sequence = false;
    // For a sequence: the lower-cased name before and after its digit run, and the run.
    std::string before, digits, after;

    if (keywords.isSequenceName(name)) {
        // The pattern may only hold our own conversion: escape any '%' already in the name.
        const std::size_t prefixAt = media.pattern.find(keywords.sequencePrefix);
        const std::size_t p = prefixAt + keywords.sequencePrefix.size();
        std::size_t n = 0;
        while (p + n < media.pattern.size() && std::isdigit(static_cast<unsigned char>(media.pattern[p + n])))
            ++n;
        // The same digit run in the name as given.
        const std::size_t q = n > 0 ? positionInName(name, media.pattern.substr(0, p)) : std::string::npos;
        if (q != std::string::npos && name.compare(q, n, media.pattern, p, n) == 0) {
            before = media.pattern.substr(0, p);
            digits = media.pattern.substr(p, n);
            after = media.pattern.substr(p + n);
            const std::string conversion = "%0" + std::to_string(n) + "d";
            media.pattern = escapePercent(before) + conversion + escapePercent(after);
            // Files are probed under the name as given as well: the pattern is lower-cased for
            // matching, but on a case-sensitive file system the folders keep their own case.
            const std::string probe = escapePercent(name.substr(0, q)) + conversion + escapePercent(name.substr(q + n));
            auto frameExists = [&](int number) {
                return fileExists(formatSequenceName(probe, number)) ||
                       fileExists(formatSequenceName(media.pattern, number));
            };
            // Read the digits as decimal; a run too long for an int is not a sequence number.
            long long k = 0;
            for (std::size_t i = 0; i < n && k <= INT_MAX; ++i)
                k = k * 10 + (name[q + i] - '0');
            if (k <= INT_MAX) {
                sequence = true;
                const int read = static_cast<int>(k);
                int first = read;
                while (first - 1 >= 0 && frameExists(first - 1))
                    --first;
                // The named file itself missing: nothing from it upwards.
                int last = read - 1;
                if (frameExists(read)) {
                    last = read;
                    while (last < INT_MAX && frameExists(last + 1))
                        ++last;
                }
                media.first = first;
                media.count = last + 1 - first;
                if (media.count < 0)
                    media.count = 0;
            }
        }
        if (!sequence)
            media.pattern = toLower(name);
    }

    if (!sequence) {
        media.pattern = env.replaceHostNames(media.pattern);
        media.pattern = keywords.toFacePattern(media.pattern);
        media.pattern = env.replaceStereoKeywords(media.pattern);
    } else {
        // The text around the frame number is normalised apart from the number's conversion,
        // and its '%' escaped afterwards: a host name, keyword or replacement can then neither
        // change the conversion nor bring in one of its own. (A keyword is not matched across
        // the frame number.)
        before = env.replaceHostNames(before);
        after = env.replaceHostNames(after);
        if (keywords.faceKind(before + digits + after) == FaceKind::CubeFace) {
            for (const std::string& face : keywords.faces) {
                before = replaceAll(before, face, FileNameKeywords::FacePlaceholder);
                after = replaceAll(after, face, FileNameKeywords::FacePlaceholder);
            }
        }
        before = env.replaceStereoKeywords(before);
        after = env.replaceStereoKeywords(after);
        media.pattern = escapePercent(before) + "%0" + std::to_string(digits.size()) + "d" + escapePercent(after);
    }
    media.firstFile = sequence ? formatSequenceName(media.pattern, media.first) : media.pattern;
    return media;
}

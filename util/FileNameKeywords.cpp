/*
 * Classifies file names by case-insensitive substring tests against the configured keywords, and
 * turns cube-face names into patterns with a placeholder and back. faceKind ranks the tests,
 * toFacePattern relies on that ranking, and faceName fills a pattern with one face's keyword.
 */
#include "util/FileNameKeywords.h"

#include "util/PathUtil.h"

#include <algorithm>

namespace {

bool containsKeyword(const std::string& lowerName, const std::string& keyword) {
    // An empty keyword would be found in every name; it matches nothing instead.
    return !keyword.empty() && lowerName.find(keyword) != std::string::npos;
}

} // namespace

std::string FileNameKeywords::faceKeyword(int index) const {
    if (index < 0 || index >= static_cast<int>(faces.size()))
        return {};
    return faces[static_cast<std::size_t>(index)];
}

bool FileNameKeywords::isCubeFaceName(const std::string& name) const {
    const std::string lower = toLower(name);
    return std::any_of(faces.begin(), faces.end(), [&](const std::string& k) { return containsKeyword(lower, k); });
}

bool FileNameKeywords::isDomeMasterName(const std::string& name) const {
    return containsKeyword(toLower(name), domeMaster);
}

bool FileNameKeywords::isPanoramaName(const std::string& name) const {
    return containsKeyword(toLower(name), panorama);
}

bool FileNameKeywords::isEquirectName(const std::string& name) const {
    return containsKeyword(toLower(name), equirect);
}

bool FileNameKeywords::isSequenceName(const std::string& name) const {
    return containsKeyword(toLower(name), sequencePrefix);
}

// The order decides ties: a name holding both the dome-master keyword and a face keyword is
// DomeMaster, so toFacePattern leaves it unchanged.
FaceKind FileNameKeywords::faceKind(const std::string& name) const {
    if (isDomeMasterName(name))
        return FaceKind::DomeMaster;
    if (isPanoramaName(name))
        return FaceKind::Panorama;
    if (isEquirectName(name))
        return FaceKind::Equirect;
    if (isCubeFaceName(name))
        return FaceKind::CubeFace;
    return FaceKind::None;
}

std::string FileNameKeywords::toFacePattern(const std::string& name) const {
    if (faceKind(name) != FaceKind::CubeFace)
        return name;
    std::string out = toLower(name);
    for (const std::string& face : faces)
        out = replaceAll(out, face, FacePlaceholder);
    return out;
}

std::string FileNameKeywords::faceName(const std::string& facePattern, int index) const {
    // An index outside 0..5 gives an empty keyword, so the placeholder is simply removed.
    return replaceAll(facePattern, FacePlaceholder, faceKeyword(index));
}

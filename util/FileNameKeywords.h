#pragma once
// The keywords that mark what a content file is (one face of a cube, a dome master, a
// horizon-band panorama, a full-sphere equirect, a numbered sequence), as a value, with the name tests built on them.
// Code that classifies names takes the keywords it is given; EnvironmentConfig holds the installation's.
#include <array>
#include <string>

enum class FaceKind { None = 0, CubeFace = 1, DomeMaster = 2, Panorama = 3, Equirect = 4 };

struct FileNameKeywords {
    // Lower case, face order front, back, left, right, top, bottom.
    std::array<std::string, 6> faces;
    std::string domeMaster;
    std::string panorama;
    std::string equirect;
    std::string sequencePrefix;

    // The placeholder that stands for the face keyword in a face pattern.
    static constexpr const char* FacePlaceholder = "@face";

    // Face keyword for index 0..5; "" for any other index.
    std::string faceKeyword(int index) const;

    // Substring tests on the lower-cased name. An empty keyword matches nothing.
    bool isCubeFaceName(const std::string& name) const;
    bool isDomeMasterName(const std::string& name) const;
    bool isPanoramaName(const std::string& name) const;
    bool isEquirectName(const std::string& name) const;
    bool isSequenceName(const std::string& name) const;
    // DomeMaster, else Panorama, else Equirect, else CubeFace, else None.
    FaceKind faceKind(const std::string& name) const;

    // For a cube-face name: lower-cased, every face keyword replaced by "@face". Else unchanged.
    std::string toFacePattern(const std::string& name) const;
    // The file name of face index (0..5) of a face pattern: every "@face" replaced by that
    // face's keyword.
    std::string faceName(const std::string& facePattern, int index) const;
};

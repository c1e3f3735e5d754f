#pragma once
// The installation's environment configuration ("global.ini"): the keywords that classify
// content file names (cube faces, dome master, panorama, equirect, sequences, stereo eyes), the host
// names used to rewrite names per machine, and the shared folders. Read once per process,
// defaulted, and written back with every key.
#include "util/FileNameKeywords.h"

#include <string>
#include <vector>

class EnvironmentConfig {
public:
    // The configuration, loaded (and written back) on the first call.
    static EnvironmentConfig& instance();

    // The tests of keywords (see FileNameKeywords), with this configuration's keywords.
    // Face keyword for index 0..5 (front, back, left, right, top, bottom); "" otherwise.
    std::string faceKeyword(int index) const;
    // Substring tests on the lower-cased name. An empty keyword matches nothing.
    bool isCubeFaceName(const std::string& name) const;
    bool isDomeMasterName(const std::string& name) const;
    bool isPanoramaName(const std::string& name) const;
    bool isEquirectName(const std::string& name) const;
    bool isSequenceName(const std::string& name) const;

    // Replaces both stereo keywords in the lower-cased name by replacement (or by this
    // host's stereo keyword when replacement is empty).
    std::string replaceStereoKeywords(const std::string& name, const std::string& replacement = {}) const;
    // Replaces the client names, the server name and "%hostname%" in the lower-cased name by
    // replacement (or by this host's name when replacement is empty).
    std::string replaceHostNames(const std::string& name, const std::string& replacement = {}) const;

    // Loads the file at path (defaults where keys are missing) and writes every key back.
    // instance() calls it once; tests call it on a fresh object.
    void load(const std::string& path);
    // "global.ini" in the working directory if it exists, else userDataFolder()/global.ini.
    static std::string locateConfigFile();

    std::string configPath;
    // The face, dome-master, panorama, equirect and sequence keywords.
    FileNameKeywords keywords;
    std::string slicedKeyword;
    std::string stereoLeftKeyword;
    std::string stereoRightKeyword;
    std::string stereo;
    std::string serverName;
    std::vector<std::string> clientNames;
    std::vector<std::string> clientIPs;
    std::string hostName;
    std::vector<std::string> scriptExtensions;
    std::vector<std::string> soundExtensions;
    std::string srcResourceDir;
    std::string dstResourceDir;
    std::string correctionFolder;
    std::string launcherFolder;
    std::string resourceFolder;
    std::string fontsFolder;
    std::string favoritesFileName;
    std::string qrxFileName;

    // Defaults of the keys the implementation chooses.
    static constexpr const char* DefaultServerName = "varnel-control";
    static constexpr const char* DefaultClientNames[2] = {"varnel-ig1", "varnel-ig2"};
};

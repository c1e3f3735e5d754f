#include "util/EnvironmentConfig.h"

#include "util/PathUtil.h"
#include "util/Settings.h"
#include "util/SystemClock.h"

#include <algorithm>

namespace {

bool containsKeyword(const std::string& lowerName, const std::string& keyword) {
    // An empty keyword would be found in every name; it matches nothing instead.
    return !keyword.empty() && lowerName.find(keyword) != std::string::npos;
}

std::vector<std::string> listOrDefault(const wexaUtil::Settings& s, const std::string& key,
                                       std::vector<std::string> fallback) {
    std::vector<std::string> list = s.value(key);
    return list.empty() ? fallback : list;
}

const char* const FaceKeys[6] = {"CubeMapFront", "CubeMapBack", "CubeMapLeft",
                                 "CubeMapRight", "CubeMapTop",  "CubeMapBottom"};
const char* const FaceDefaults[6] = {"@front", "@back", "@left", "@right", "@top", "@bottom"};

} // namespace

EnvironmentConfig& EnvironmentConfig::instance() {
    static EnvironmentConfig* config = [] {
        auto* c = new EnvironmentConfig; // lives for the whole process by design
        c->load(locateConfigFile());
        return c;
    }();
    return *config;
}

std::string EnvironmentConfig::locateConfigFile() {
    if (fileExists("global.ini"))
        return "global.ini";
    return userDataFolder() + "global.ini";
}

void EnvironmentConfig::load(const std::string& path) {
    configPath = path;
    {
        wexaUtil::Settings s(path);
        s.beginGroup("FileName");
        faceKeywords.clear();
        for (int i = 0; i < 6; ++i)
            faceKeywords.push_back(toLower(s.value(FaceKeys[i], FaceDefaults[i])));
        domeMasterKeyword = toLower(s.value("DomeMasterKeyword", "@dmst"));
        panoramaKeyword = toLower(s.value("PanoramaKeyword", "@pano"));
        slicedKeyword = toLower(s.value("SlicedKeyword", "@slic"));
        sequencePrefix = toLower(s.value("SequencePrefix", "#"));
        stereoLeftKeyword = toLower(s.value("StereoLeftKeyword", "_l."));
        stereoRightKeyword = toLower(s.value("StereoRightKeyword", "_r."));

        stereo = s.value("Stereo", "");
        if (stereo.empty()) {
            if (auto env = wexaUtil::environmentValue("stereo", 256)) {
                stereo = *env;
                if (!stereoLeftKeyword.empty() && stereoLeftKeyword[0] == '.')
                    stereo = "_" + stereo + ".";
            }
        }
        stereo = toLower(stereo);

        serverName = s.value("ServerName", DefaultServerName);
        clientNames = s.value("ClientNames");
        if (clientNames.empty())
            clientNames = {DefaultClientNames[0], DefaultClientNames[1]};
        s.setValue("ClientNames", clientNames);
        clientIPs = listOrDefault(s, "ClientIPs", {"c:\\"});
        hostName = s.value("HostName", "");
        if (hostName.empty())
            hostName = wexaUtil::computerName();
        hostName = toLower(hostName);
        scriptExtensions = listOrDefault(s, "ScriptExt", {"lua", "ltl"});
        soundExtensions = listOrDefault(s, "SoundExt", {"wav", "mp3", "ogg"});
        s.endGroup();

        s.beginGroup("FilePath");
        srcResourceDir = s.value("SrcResourceDir", "c:\\sharedSrc\\");
        dstResourceDir = s.value("DstResourceDir", "sharedDst\\");
        correctionFolder = s.value("CorrectionFolder", "./correction/");
        launcherFolder = s.value("LauncherFolder", "./launcher/");
        resourceFolder = s.value("ResourceFolder", "./resource/");
        fontsFolder = s.value("FontsFolder", "./fonts/");
        favoritesFileName = s.value("FavoritesFileName", userDataFolder() + "favorites.xml");
        qrxFileName = s.value("QRXFileName", "C:\\Program Files\\qrx\\QRX.exe");
        s.endGroup();
    }
    writeBack(path);
}

void EnvironmentConfig::writeBack(const std::string& path) const {
    wexaUtil::Settings s(path);
    s.beginGroup("FileName");
    for (int i = 0; i < 6; ++i)
        s.setValue(FaceKeys[i], faceKeywords[static_cast<std::size_t>(i)]);
    s.setValue("DomeMasterKeyword", domeMasterKeyword);
    s.setValue("PanoramaKeyword", panoramaKeyword);
    s.setValue("SlicedKeyword", slicedKeyword);
    s.setValue("SequencePrefix", sequencePrefix);
    s.setValue("StereoLeftKeyword", stereoLeftKeyword);
    s.setValue("StereoRightKeyword", stereoRightKeyword);
    s.setValue("Stereo", stereo);
    s.setValue("ServerName", serverName);
    s.setValue("ClientNames", clientNames);
    s.setValue("ClientIPs", clientIPs);
    s.setValue("HostName", hostName);
    s.setValue("ScriptExt", scriptExtensions);
    s.setValue("SoundExt", soundExtensions);
    s.endGroup();
    s.beginGroup("FilePath");
    s.setValue("SrcResourceDir", srcResourceDir);
    s.setValue("DstResourceDir", dstResourceDir);
    s.setValue("CorrectionFolder", correctionFolder);
    s.setValue("LauncherFolder", launcherFolder);
    s.setValue("ResourceFolder", resourceFolder);
    s.setValue("FontsFolder", fontsFolder);
    s.setValue("FavoritesFileName", favoritesFileName);
    s.setValue("QRXFileName", qrxFileName);
    s.endGroup();
}

std::string EnvironmentConfig::faceKeyword(int index) const {
    if (index < 0 || index >= static_cast<int>(faceKeywords.size()))
        return {};
    return faceKeywords[static_cast<std::size_t>(index)];
}

bool EnvironmentConfig::isCubeFaceName(const std::string& name) const {
    const std::string lower = toLower(name);
    return std::any_of(faceKeywords.begin(), faceKeywords.end(),
                       [&](const std::string& k) { return containsKeyword(lower, k); });
}

bool EnvironmentConfig::isDomeMasterName(const std::string& name) const {
    return containsKeyword(toLower(name), domeMasterKeyword);
}

bool EnvironmentConfig::isPanoramaName(const std::string& name) const {
    return containsKeyword(toLower(name), panoramaKeyword);
}

bool EnvironmentConfig::isSequenceName(const std::string& name) const {
    return containsKeyword(toLower(name), sequencePrefix);
}

std::string EnvironmentConfig::replaceStereoKeywords(const std::string& name, const std::string& replacement) const {
    const std::string& r = replacement.empty() ? stereo : replacement;
    std::string out = toLower(name);
    out = replaceAll(out, stereoLeftKeyword, r);
    out = replaceAll(out, stereoRightKeyword, r);
    return out;
}

std::string EnvironmentConfig::replaceHostNames(const std::string& name, const std::string& replacement) const {
    const std::string& r = replacement.empty() ? hostName : replacement;
    std::string out = toLower(name);
    for (const auto& client : clientNames)
        out = replaceAll(out, client, r);
    out = replaceAll(out, serverName, r);
    out = replaceAll(out, "%hostname%", r);
    return out;
}

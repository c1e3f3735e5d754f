/*
 * Loads the installation's global.ini through one table of keys bound to the fields of an
 * EnvironmentConfig. load() reads every key within its group and falls back on the table's
 * defaults. It fills stereo and hostName from the environment and the computer's name when the
 * file leaves them empty, and lower-cases both. It then writes every key back, so the file holds
 * the values in force. instance() does this once per process on the file locateConfigFile() picks,
 * and the name tests and replacements read the loaded fields.
 */
#include "util/EnvironmentConfig.h"

#include "util/PathUtil.h"
#include "util/Settings.h"
#include "util/SystemClock.h"

#include <array>
#include <variant>

namespace {

// Whether a key's value, or each item of a list key, is lower-cased after reading.
enum class Reading { AsRead, LowerCased };

// One key of global.ini: its group and name, the field it fills, its default (one entry for
// a plain string key; a list key that is absent or empty takes the whole list) and whether
// the value is lower-cased after reading. The same table drives reading and write-back.
struct ConfigKey {
    const char* group;
    const char* key;
    // Points into the EnvironmentConfig the table was built for, so a table is only usable while
    // that object lives.
    std::variant<std::string*, std::vector<std::string>*> field;
    std::vector<std::string> defaults;
    Reading reading;
};

// The keys of both groups in file order, bound to the fields of c.
std::vector<ConfigKey> configKeys(EnvironmentConfig& c) {
    constexpr const char* FileName = "FileName";
    constexpr const char* FilePath = "FilePath";
    constexpr Reading Lower = Reading::LowerCased;
    constexpr Reading AsRead = Reading::AsRead;
    // The six face keys are bound in face-index order (front, back, left, right, top, bottom), the
    // order faceKeyword uses; the FavoritesFileName default is rebuilt from userDataFolder() each
    // time the table is made.
    std::array<std::string, 6>& faces = c.keywords.faces;
    return {
        {FileName, "CubeMapFront", &faces[0], {"@front"}, Lower},
        {FileName, "CubeMapBack", &faces[1], {"@back"}, Lower},
        {FileName, "CubeMapLeft", &faces[2], {"@left"}, Lower},
        {FileName, "CubeMapRight", &faces[3], {"@right"}, Lower},
        {FileName, "CubeMapTop", &faces[4], {"@top"}, Lower},
        {FileName, "CubeMapBottom", &faces[5], {"@bottom"}, Lower},
        {FileName, "DomeMasterKeyword", &c.keywords.domeMaster, {"@dmst"}, Lower},
        {FileName, "PanoramaKeyword", &c.keywords.panorama, {"@pano"}, Lower},
        // The full-sphere 2:1 form of 360-degree video, a layout of its own beside the band.
        {FileName, "EquirectKeyword", &c.keywords.equirect, {"@equi"}, Lower},
        {FileName, "SlicedKeyword", &c.slicedKeyword, {"@slic"}, Lower},
        {FileName, "SequencePrefix", &c.keywords.sequencePrefix, {"#"}, Lower},
        {FileName, "StereoLeftKeyword", &c.stereoLeftKeyword, {"_l."}, Lower},
        {FileName, "StereoRightKeyword", &c.stereoRightKeyword, {"_r."}, Lower},
        {FileName, "Stereo", &c.stereo, {""}, Lower},
        {FileName, "ServerName", &c.serverName, {EnvironmentConfig::DefaultServerName}, AsRead},
        {FileName,
         "ClientNames",
         &c.clientNames,
         {EnvironmentConfig::DefaultClientNames[0], EnvironmentConfig::DefaultClientNames[1]},
         AsRead},
        {FileName, "ClientIPs", &c.clientIPs, {"c:\\"}, AsRead},
        {FileName, "HostName", &c.hostName, {""}, Lower},
        {FileName, "ScriptExt", &c.scriptExtensions, {"lua", "ltl"}, AsRead},
        {FileName, "SoundExt", &c.soundExtensions, {"wav", "mp3", "ogg"}, AsRead},
        {FilePath, "SrcResourceDir", &c.srcResourceDir, {"c:\\sharedSrc\\"}, AsRead},
        {FilePath, "DstResourceDir", &c.dstResourceDir, {"sharedDst\\"}, AsRead},
        {FilePath, "CorrectionFolder", &c.correctionFolder, {"./correction/"}, AsRead},
        {FilePath, "LauncherFolder", &c.launcherFolder, {"./launcher/"}, AsRead},
        {FilePath, "ResourceFolder", &c.resourceFolder, {"./resource/"}, AsRead},
        {FilePath, "FontsFolder", &c.fontsFolder, {"./fonts/"}, AsRead},
        {FilePath, "FavoritesFileName", &c.favoritesFileName, {userDataFolder() + "favorites.xml"}, AsRead},
        {FilePath, "QRXFileName", &c.qrxFileName, {"C:\\Program Files\\qrx\\QRX.exe"}, AsRead},
    };
}

// Reads one key into its field, with its default.
void readKey(wexaUtil::Settings& s, const ConfigKey& k) {
    if (auto* text = std::get_if<std::string*>(&k.field)) {
        // A string key passes its single default to s.value for the case where the file has no
        // value.
        std::string value = s.value(k.key, k.defaults.front());
        **text = k.reading == Reading::LowerCased ? toLower(value) : value;
    } else {
        // A list key that is absent or empty takes the whole default list; ClientNames, for
        // example, gets both default names.
        std::vector<std::string> list = s.value(k.key);
        if (list.empty())
            list = k.defaults;
        if (k.reading == Reading::LowerCased)
            for (auto& item : list)
                item = toLower(item);
        *std::get<std::vector<std::string>*>(k.field) = list;
    }
}

// Writes the field's current value, so after load() the file holds what was read, defaulted or
// derived.
void writeKey(wexaUtil::Settings& s, const ConfigKey& k) {
    if (auto* text = std::get_if<std::string*>(&k.field))
        s.setValue(k.key, **text);
    else
        s.setValue(k.key, *std::get<std::vector<std::string>*>(k.field));
}

// Runs op on every key, each inside its group.
void forEachKey(wexaUtil::Settings& s, const std::vector<ConfigKey>& keys,
                void (*op)(wexaUtil::Settings&, const ConfigKey&)) {
    for (const ConfigKey& k : keys) {
        // Each key is read or written inside its own group, so FileName and FilePath keys stay in
        // their sections.
        s.beginGroup(k.group);
        op(s, k);
        s.endGroup();
    }
}

} // namespace

EnvironmentConfig& EnvironmentConfig::instance() {
    // Built on first use; a function-local static is initialised once even with concurrent first
    // calls, and the object is never deleted.
    static EnvironmentConfig* config = [] {
        auto* c = new EnvironmentConfig; // lives for the whole process by design
        c->load(locateConfigFile());
        return c;
    }();
    return *config;
}

std::string EnvironmentConfig::locateConfigFile() {
    // A global.ini in the working directory takes precedence over the one in the user data folder.
    if (fileExists("global.ini"))
        return "global.ini";
    return userDataFolder() + "global.ini";
}

void EnvironmentConfig::load(const std::string& path) {
    configPath = path;
    const std::vector<ConfigKey> keys = configKeys(*this);
    {
        // The reading Settings object is destroyed at the end of this block, before a second one
        // opens the same path for the write-back.
        wexaUtil::Settings s(path);
        forEachKey(s, keys, readKey);
    }

    // Values that fall back on the process's surroundings when the file leaves them empty.
    if (stereo.empty()) {
        // The environment is consulted only when the file gives no stereo value; with a left
        // keyword starting with '.', a value "l" becomes "_l.".
        if (auto env = wexaUtil::environmentValue("stereo", 256)) {
            stereo = *env;
            if (!stereoLeftKeyword.empty() && stereoLeftKeyword[0] == '.')
                stereo = "_" + stereo + ".";
        }
    }
    // Both derived values are lower-cased, whether they came from the file, the environment or the
    // computer's name.
    stereo = toLower(stereo);
    if (hostName.empty())
        hostName = wexaUtil::computerName();
    hostName = toLower(hostName);

    // The file always shows the complete configuration, with the values in force.
    wexaUtil::Settings s(path);
    forEachKey(s, keys, writeKey);
}

std::string EnvironmentConfig::faceKeyword(int index) const {
    return keywords.faceKeyword(index);
}

bool EnvironmentConfig::isCubeFaceName(const std::string& name) const {
    return keywords.isCubeFaceName(name);
}

bool EnvironmentConfig::isDomeMasterName(const std::string& name) const {
    return keywords.isDomeMasterName(name);
}

bool EnvironmentConfig::isPanoramaName(const std::string& name) const {
    return keywords.isPanoramaName(name);
}

bool EnvironmentConfig::isEquirectName(const std::string& name) const {
    return keywords.isEquirectName(name);
}

bool EnvironmentConfig::isSequenceName(const std::string& name) const {
    return keywords.isSequenceName(name);
}

std::string EnvironmentConfig::replaceStereoKeywords(const std::string& name, const std::string& replacement) const {
    // With stereo "_r.", "Movie_L.mp4" becomes "movie_r.mp4"; the result is lower-cased even where
    // nothing is replaced.
    const std::string& r = replacement.empty() ? stereo : replacement;
    std::string out = toLower(name);
    out = replaceAll(out, stereoLeftKeyword, r);
    out = replaceAll(out, stereoRightKeyword, r);
    return out;
}

std::string EnvironmentConfig::replaceHostNames(const std::string& name, const std::string& replacement) const {
    const std::string& r = replacement.empty() ? hostName : replacement;
    std::string out = toLower(name);
    // Client names are replaced before the server name, then the literal "%hostname%"; with host
    // "ig2", "%HOSTNAME%/show" becomes "ig2/show" because the name is lower-cased first.
    for (const auto& client : clientNames)
        out = replaceAll(out, client, r);
    out = replaceAll(out, serverName, r);
    out = replaceAll(out, "%hostname%", r);
    return out;
}

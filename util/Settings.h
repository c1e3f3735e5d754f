#pragma once
// A settings file in INI format, opened on a path. Keys and values are 8-bit strings in the
// local encoding; pending changes are written when the object is destroyed.
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace wexaUtil {

class Settings {
public:
    explicit Settings(const std::string& filePath);
    virtual ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    void beginGroup(const std::string& name);
    void endGroup();
    void setValue(const std::string& key, const std::string& value);
    std::string value(const std::string& key, const std::string& defaultValue) const;
    void setValue(const std::string& key, const std::vector<std::string>& list);
    std::vector<std::string> value(const std::string& key) const;

    // Writes pending changes now; returns false when the file could not be written.
    bool sync();

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace wexaUtil

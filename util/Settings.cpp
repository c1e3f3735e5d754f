#include "util/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace wexaUtil {

namespace {
QString fromLocal(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}
std::string toLocal(const QString& s) {
    return s.toLocal8Bit().toStdString();
}
// A value (or list entry) of the form @Variant(...) is decoded by the settings library as
// serialised binary data whose sizes it trusts, so a damaged or foreign file could make it
// allocate without bound. This wrapper only ever stores text, which the library writes with
// a leading '@' doubled: such values are turned into that escaped text form in the file,
// before the library reads it, and read back as the plain text they show.
void escapeBinaryValues(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray original = file.readAll();
    file.close();
    if (!original.contains("@Variant("))
        return;
    // At the start of a value or of a list entry: after "=" or ",", blanks, an opening quote.
    static const QRegularExpression entryStart(QStringLiteral("([=,][ \\t]*\"?)@Variant\\("));
    QString text = QString::fromLatin1(original); // byte for byte, whatever the encoding
    text.replace(entryStart, QStringLiteral("\\1@@Variant("));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toLatin1());
}

} // namespace

Settings::Settings(const std::string& filePath) {
    escapeBinaryValues(fromLocal(filePath));
    settings_ = std::make_unique<QSettings>(fromLocal(filePath), QSettings::IniFormat);
}

Settings::~Settings() = default;

void Settings::beginGroup(const std::string& name) {
    settings_->beginGroup(fromLocal(name));
}
void Settings::endGroup() {
    settings_->endGroup();
}

void Settings::setValue(const std::string& key, const std::string& value) {
    settings_->setValue(fromLocal(key), fromLocal(value));
}

std::string Settings::value(const std::string& key, const std::string& defaultValue) const {
    const QVariant v = settings_->value(fromLocal(key), fromLocal(defaultValue));
    // A single-entry list written by another tool reads back as a list; join it back.
    if (v.typeId() == QMetaType::QStringList)
        return toLocal(v.toStringList().join(QLatin1Char(',')));
    return toLocal(v.toString());
}

void Settings::setValue(const std::string& key, const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& item : list)
        out << fromLocal(item);
    settings_->setValue(fromLocal(key), out);
}

std::vector<std::string> Settings::value(const std::string& key) const {
    const QVariant v = settings_->value(fromLocal(key));
    std::vector<std::string> out;
    if (!v.isValid())
        return out;
    QStringList list = v.typeId() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
    for (const QString& item : list)
        out.push_back(toLocal(item));
    // An empty value reads as one empty string; that is an empty list.
    if (out.size() == 1 && out.front().empty())
        out.clear();
    return out;
}

bool Settings::sync() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace wexaUtil

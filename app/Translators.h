#pragma once
// The program's two translators ("qt" and "varnelviewer" catalogues for the system locale),
// loaded from the working directory and installed for as long as this object lives.
#include <QString>
#include <QTranslator>

class Translators {
public:
    // Loads and installs both catalogues for the given locale name (such as "ja_JP").
    // A catalogue that is not found is installed all the same and translates nothing.
    explicit Translators(const QString& localeName);
    ~Translators();
    Translators(const Translators&) = delete;
    Translators& operator=(const Translators&) = delete;

    // "_" + the last two characters of the locale name, lower-cased; "_ja" becomes "_jp".
    static QString suffix(const QString& localeName);

    const QString& qtCatalogue() const { return qtName_; }
    const QString& viewerCatalogue() const { return viewerName_; }

private:
    QTranslator qt_;
    QTranslator viewer_;
    QString qtName_;
    QString viewerName_;
};

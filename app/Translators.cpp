/*
 * Builds both catalogue names from the locale suffix, then loads and installs the two translators
 * on construction and removes them in reverse order on destruction.
 */
#include "app/Translators.h"

#include <QCoreApplication>

QString Translators::suffix(const QString& localeName) {
    // For "de_DE" this gives "_de"; only a name ending in "ja" takes the "_jp" branch.
    QString result = QStringLiteral("_%1").arg(localeName.right(2).toLower());
    if (result == QLatin1String("_ja"))
        result = QStringLiteral("_jp");
    return result;
}

Translators::Translators(const QString& localeName) {
    const QString s = suffix(localeName);
    qtName_ = QStringLiteral("qt") + s;
    viewerName_ = QStringLiteral("varnelviewer") + s;
    // Looked up by bare name relative to the working directory; a missing catalogue is fine.
    (void)qt_.load(qtName_);
    (void)viewer_.load(viewerName_);
    QCoreApplication::installTranslator(&qt_);
    QCoreApplication::installTranslator(&viewer_);
}

Translators::~Translators() {
    QCoreApplication::removeTranslator(&viewer_);
    QCoreApplication::removeTranslator(&qt_);
}

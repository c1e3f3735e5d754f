#include "util/SlideListFile.h"

#include <QFile>
#include <QSaveFile>

namespace wexaUtil {

QStringList SlideListFile::parse(const QByteArray& text) {
    QStringList entries;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == '\r')
            --stop;
        if (stop > start)
            entries << QString::fromLocal8Bit(text.constData() + start, stop - start);
        start = end + 1;
    }
    return entries;
}

bool SlideListFile::read(const QString& path, QStringList& entries, QString* errorText) {
    entries.clear();
    QFile file(path);
    const auto fail = [errorText](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Read one byte more than allowed, so that a larger file (or one that grows) shows.
    const QByteArray text = file.read(MaxFileBytes + 1);
    if (text.size() > MaxFileBytes)
        return fail(QStringLiteral("the file is larger than a slide list can be (%1 MB)").arg(MaxFileBytes >> 20));
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // Paths hold no zero bytes: such a file is a picture or a movie chosen by mistake.
    if (text.contains('\0'))
        return fail(QStringLiteral("the file is not a text file"));
    entries = parse(text);
    return true;
}

bool SlideListFile::write(const QString& path, const QStringList& entries, QString* errorText) {
    // One line per path: a path holding a line break (or ending in CR, which reading takes
    // as part of a CR LF) would read back as other paths.
    for (const QString& entry : entries) {
        if (entry.contains(QLatin1Char('\n')) || entry.endsWith(QLatin1Char('\r'))) {
            if (errorText)
                *errorText = QStringLiteral("the path \"%1\" holds a line break, which a slide list cannot keep")
                                 .arg(QString(entry)
                                          .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                                          .replace(QLatin1Char('\r'), QStringLiteral("\\r")));
            return false;
        }
    }
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    for (const QString& entry : entries) {
        if (!ok)
            break;
        // A write that stops short (a full disk, a file size limit) is a failure too.
        const QByteArray line = entry.toLocal8Bit() + '\n';
        ok = file.write(line) == line.size();
    }
    // Buffered lines are written here; commit() would not report their failure.
    if (ok)
        ok = file.flush();
    if (ok)
        ok = file.commit();
    if (!ok) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

} // namespace wexaUtil

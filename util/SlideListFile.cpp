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

bool SlideListFile::read(const QString& path, QStringList& entries) {
    entries.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    entries = parse(file.readAll());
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

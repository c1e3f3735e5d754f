// Fuzzes the reading of slide list files: the input is the file's text. Every entry must be a
// non-empty line of it without its line end (LF or CR LF), in the order of the file.
#include "util/SlideListFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList entries = wexaUtil::SlideListFile::parse(text);
    if (entries.size() > text.count('\n') + 1)
        __builtin_trap();
    qsizetype from = 0;
    for (const QString& entry : entries) {
        if (entry.isEmpty() || entry.contains(QLatin1Char('\n')))
            __builtin_trap();
        // Each entry is the text of its line, found after the one before it (bytes that are
        // no text in the local encoding come back replaced, so those entries are not sought).
        if (entry.contains(QChar::ReplacementCharacter))
            continue;
        const QByteArray bytes = entry.toLocal8Bit();
        const qsizetype at = text.indexOf(bytes, from);
        if (at < 0)
            __builtin_trap();
        from = at + bytes.size();
    }
    return 0;
}

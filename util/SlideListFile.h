#pragma once
// Slide list files: plain text in the local 8-bit encoding, one file path per line. Reading
// takes each line whole (only the LF or CR LF removed) and skips empty lines; writing puts
// each path followed by "\n" and replaces the file atomically.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wexaUtil {

class SlideListFile {
public:
    // The entries of the file's text.
    static QStringList parse(const QByteArray& text);
    // A list file may hold this many bytes (a hundred thousand long paths).
    static constexpr qsizetype MaxFileBytes = qsizetype(16) << 20;

    // The entries of the file; false (and no entries) when it cannot be read, is larger than
    // MaxFileBytes or holds a zero byte (no text file). errorText says why.
    static bool read(const QString& path, QStringList& entries, QString* errorText = nullptr);
    // Writes the entries; false when the file could not be written whole, in which case a
    // file already there is left as it was. A path holding a line break (or ending in CR)
    // cannot be kept on one line: such a list is refused. errorText says why.
    static bool write(const QString& path, const QStringList& entries, QString* errorText = nullptr);
};

} // namespace wexaUtil

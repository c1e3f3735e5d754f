/*
 * String and path helpers over 8-bit local-encoding strings; those that touch the file system or
 * need case folding convert to QString through fromLocal and toLocal and back. normalizePath
 * underlies directoryPath and directoryOf, and replaceAll underlies normalizePath.
 */
#include "util/PathUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace {
QString fromLocal(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}
std::string toLocal(const QString& s) {
    return s.toLocal8Bit().toStdString();
}
} // namespace

std::string fileSuffix(const std::string& name) {
    // Only the text after the last slash or backslash is searched, so a dot in a folder name is
    // ignored: "dir.v2/file" gives "" and "a.tar.gz" gives "gz".
    const std::string base =
        name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    const auto dot = base.rfind('.');
    if (dot == std::string::npos)
        return {};
    return toLower(base.substr(dot + 1));
}

std::string normalizePath(const std::string& path) {
    std::string out = replaceAll(path, "\\", "/");
    // Repeat so that "/././" collapses fully.
    std::string previous;
    // One pass is not enough because matches do not overlap: "/././" becomes "/./" after the first
    // pass and "/" after the second.
    do {
        previous = out;
        out = replaceAll(out, "/./", "/");
    } while (out != previous);
    return out;
}

std::string directoryPath(const std::string& path) {
    std::string out = normalizePath(path);
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

std::string directoryOf(const std::string& filePath) {
    // QFileInfo::path gives "." for a bare file name, so "b.png" yields "./".
    return directoryPath(toLocal(QFileInfo(fromLocal(normalizePath(filePath))).path()));
}

bool fileExists(const std::string& path) {
    // No file name holds a zero byte; the system would see only the text before it.
    return !path.empty() && path.find('\0') == std::string::npos && QFileInfo::exists(fromLocal(path));
}

bool makePath(const std::string& path) {
    return !path.empty() && QDir().mkpath(fromLocal(path));
}

std::string userDataFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    makePath(toLocal(documents));
    const std::string folder = directoryPath(toLocal(documents)) + "tamberly/";
    makePath(folder);
    return folder;
}

std::string toLower(const std::string& text) {
    return toLocal(fromLocal(text).toLower());
}

std::string replaceAll(const std::string& text, const std::string& before, const std::string& after) {
    if (before.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Matches are found left to right without overlap, and the inserted text is not searched
    // again: replacing "aa" by "a" in "aaa" gives "aa".
    for (std::size_t hit; (hit = text.find(before, pos)) != std::string::npos; pos = hit + before.size())
        out.append(text, pos, hit - pos).append(after);
    out.append(text, pos, std::string::npos);
    return out;
}

std::string joinWithDots(const std::vector<std::string>& list) {
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i)
            out += '.';
        out += list[i];
    }
    return out;
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    if (separator.empty()) {
        out.push_back(text);
        return out;
    }
    std::size_t pos = 0;
    // Separators at the ends or side by side give empty parts: "a..b" split at "." gives "a", "",
    // "b"; empty text gives one empty part.
    for (std::size_t hit; (hit = text.find(separator, pos)) != std::string::npos; pos = hit + separator.size())
        out.push_back(text.substr(pos, hit - pos));
    out.push_back(text.substr(pos));
    return out;
}

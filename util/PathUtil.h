#pragma once
// Path and string helpers shared by the whole program. Strings are 8-bit, in the local
// encoding (UTF-8 here).
#include <string>
#include <vector>

// Lower-cased text after the last dot of the file name ("" when there is none).
std::string fileSuffix(const std::string& name);
// Backslashes become "/", then every "/./" becomes "/".
std::string normalizePath(const std::string& path);
// normalizePath, with a trailing "/" unless the path is empty or already ends with one.
std::string directoryPath(const std::string& path);
// The directory part of a file path, as directoryPath.
std::string directoryOf(const std::string& filePath);
bool fileExists(const std::string& path);
// Creates the folder and every missing parent; true when it exists afterwards.
bool makePath(const std::string& path);
// The per-user data folder: Documents/tamberly/, created (with parents) on every call.
std::string userDataFolder();
std::string toLower(const std::string& text);
// Replaces every occurrence of before by after (case-sensitive); an empty before changes nothing.
std::string replaceAll(const std::string& text, const std::string& before, const std::string& after);
std::string joinWithDots(const std::vector<std::string>& list);
// Splits at every separator, keeping empty parts.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);

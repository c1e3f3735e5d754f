// The library's diagnostics on standard error: a fixed text, followed by the reason that the
// platform or image library gave, when it gave one.
#ifndef TOVK_DIAGNOSTICS_H
#define TOVK_DIAGNOSTICS_H

#include <string>

namespace tovk {

// The reason on one line: line breaks become "; ", trailing blanks and breaks are dropped.
std::string oneLineReason(const std::string& reason);

// The text composed of `text` and, when `reason` is not empty, ": " and the reason on one line.
std::string diagnosticText(const std::string& text, const std::string& reason);

// Writes diagnosticText(text, reason) and a line break to standard error.
void printDiagnostic(const std::string& text, const std::string& reason);

} // namespace tovk

#endif

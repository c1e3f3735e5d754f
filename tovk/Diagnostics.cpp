/*
 * Formats diagnostic reasons onto one line and writes them to standard error.
 */
#include "tovk/Diagnostics.h"

#include <cstdio>

namespace tovk {

std::string oneLineReason(const std::string& reason) {
    std::string line;
    for (char c : reason) {
        if (c == '\n' || c == '\r') {
            // A separator is added only when one is not already last, so a CR LF pair or blank
            // lines give a single "; ", and leading breaks add none.
            if (!line.empty() && line.compare(line.size() > 1 ? line.size() - 2 : 0, 2, "; ") != 0)
                line += "; ";
        } else {
            line += c;
        }
    }
    // This also drops a semicolon that the reason itself ended with.
    while (!line.empty() && (line.back() == ' ' || line.back() == ';' || line.back() == '\t'))
        line.pop_back();
    return line;
}

std::string diagnosticText(const std::string& text, const std::string& reason) {
    const std::string line = oneLineReason(reason);
    return line.empty() ? text : text + ": " + line;
}

void printDiagnostic(const std::string& text, const std::string& reason) {
    std::fprintf(stderr, "%s\n", diagnosticText(text, reason).c_str());
}

} // namespace tovk

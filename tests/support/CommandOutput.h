#pragma once
// Runs a shell command and gives what it printed on standard output, without the trailing
// line breaks (empty when it could not be started). For tests that ask outside tools such as
// ffprobe about the files they made.
#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

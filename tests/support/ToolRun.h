#pragma once
// Runs outside programs for the tests: the tool under test, with its exit status and what it
// printed, and tools such as ffprobe that the tests ask about the files they made.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// text quoted for the shell, as one word.
inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ToolRun {
    int exitCode = -1; // -1: it did not end normally (or could not be started)
    std::string out;
    std::string err;
};

// Runs a shell command line; its standard error goes through a file in scratchFolder.
inline ToolRun runTool(const std::string& command, const std::string& scratchFolder) {
    ToolRun result;
    const std::string errorFile = scratchFolder + "/tool-stderr.txt";
    FILE* pipe = popen((command + " 2>" + shellQuote(errorFile)).c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errorFile);
    result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(errorFile.c_str());
    return result;
}

// What a shell command printed on standard output, without the trailing line breaks (empty
// when it could not be started).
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

#include "tovk/MatrixFile.h"

#include "tovk/Compositor.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tovk {

namespace {

// Splits a text file into white-space separated tokens. Tokens longer than the token buffer
// are skipped whole. A token may be handed back to be read again.
class TokenReader {
public:
    explicit TokenReader(std::FILE* f) : file(f) {}

    bool next(std::string& token) {
        if (!pending.empty()) {
            token.swap(pending);
            pending.clear();
            return true;
        }
        for (;;) {
            int c;
            do
                c = std::fgetc(file);
            while (c != EOF && std::isspace(c));
            if (c == EOF)
                return false;
            token.clear();
            bool tooLong = false;
            while (c != EOF && !std::isspace(c)) {
                if (token.size() < maxTokenLength)
                    token.push_back(static_cast<char>(c));
                else
                    tooLong = true;
                c = std::fgetc(file);
            }
            if (!tooLong)
                return true;
        }
    }

    void handBack(std::string token) { pending = std::move(token); }

private:
    static constexpr size_t maxTokenLength = 1023; // a 1024-byte buffer with its terminator
    std::FILE* file;
    std::string pending;
};

// Reads `count` numbers; a number that cannot be read counts as 0 and its token is left for the
// command dispatch, like a scanf that stops at the first mismatch.
void readOperands(TokenReader& reader, float* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] = 0.0f;
    for (int i = 0; i < count; ++i) {
        std::string token;
        if (!reader.next(token))
            return;
        const char* begin = token.c_str();
        const char* end = begin + token.size();
        if (*begin == '+')
            ++begin;
        float value = 0.0f;
        const auto result = std::from_chars(begin, end, value);
        if (result.ec != std::errc() || result.ptr == begin) {
            reader.handBack(token);
            return;
        }
        values[i] = value;
        if (result.ptr != end) {
            reader.handBack(std::string(result.ptr, end));
            return;
        }
    }
}

} // namespace

bool MatrixFile::load(const char* path, Compositor& compositor) {
    if (!path)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "r"), &std::fclose);
    if (!file)
        return false;
    TokenReader reader(file.get());
    std::string token;
    while (reader.next(token)) {
        float v[6];
        if (token == "Offset") {
            compositor.setModelViewMatrixEnabled(true);
            compositor.setModelViewMatrix(Matrix());
        } else if (token == "Translate") {
            readOperands(reader, v, 3);
            Matrix m = compositor.getModelViewMatrix();
            m.translate(v[0], v[1], v[2]);
            compositor.setModelViewMatrix(m);
        } else if (token == "Rotate") {
            readOperands(reader, v, 4);
            Matrix m = compositor.getModelViewMatrix();
            m.rotate(-v[0], v[1], v[2], v[3]);
            compositor.setModelViewMatrix(m);
        } else if (token == "Scale") {
            readOperands(reader, v, 3);
            Matrix m = compositor.getModelViewMatrix();
            m.scale(v[0], v[1], v[2]);
            compositor.setModelViewMatrix(m);
        } else if (token == "Lens") {
            compositor.setProjectionMatrixEnabled(true);
            compositor.setProjectionMatrix(Matrix());
        } else if (token == "Frustum") {
            readOperands(reader, v, 6);
            compositor.setProjectionFrustum(v);
        }
    }
    // A path that opens but cannot be read (a folder, a failing device) is no matrix file.
    return !std::ferror(file.get());
}

} // namespace tovk

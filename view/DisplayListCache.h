#pragma once
// One compiled GL display list that is rebuilt only after it has been invalidated: the
// owner draws through it with "if ready, call; else begin, emit the geometry, end".
// GL calls are made only while a list exists or is being compiled, so an unused cache may
// be destroyed without a current context.
#include "util/GlObject.h"

#include <epoxy/gl.h>

class DisplayListCache {
public:
    DisplayListCache() = default;
    DisplayListCache(const DisplayListCache&) = delete;
    DisplayListCache& operator=(const DisplayListCache&) = delete;

    // A list exists and nothing has invalidated it since it was compiled.
    bool isReady() const { return list_ && !dirty_; }
    // Only when dirty: deletes the old list, generates a new one and starts compiling it
    // (compile-and-execute when execute is true, else compile only).
    void begin(bool execute = true);
    // Only when dirty: ends the list and clears the dirty mark.
    void end();
    // Executes the list.
    void call() const;
    void invalidate() { dirty_ = true; }
    // Deletes the list; the cache is then empty (and stays dirty if it was).
    void release() { list_.reset(); }

    GLuint listId() const { return list_.base(); }
    bool isDirty() const { return dirty_; }

private:
    wexaUtil::GlDisplayLists list_;
    bool dirty_ = true;
    bool compiling_ = false;
};

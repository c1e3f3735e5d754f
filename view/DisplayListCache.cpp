/*
 * Runs the dirty-checked begin, end and call cycle of one display list.
 */
#include "view/DisplayListCache.h"

void DisplayListCache::begin(bool execute) {
    if (!dirty_)
        return;
    list_ = wexaUtil::GlDisplayLists(1);
    glNewList(list_.base(), execute ? GL_COMPILE_AND_EXECUTE : GL_COMPILE);
    compiling_ = true;
}

void DisplayListCache::end() {
    if (!dirty_)
        return;
    // Ending while dirty without a begin only clears the mark, with no glEndList.
    if (compiling_)
        glEndList();
    compiling_ = false;
    dirty_ = false;
}

void DisplayListCache::call() const {
    if (list_)
        glCallList(list_.base());
}

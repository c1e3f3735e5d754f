#include "view/DisplayListCache.h"

DisplayListCache::~DisplayListCache() {
    release();
}

void DisplayListCache::begin(bool execute) {
    if (!dirty_)
        return;
    if (listId_ != 0 && glIsList(listId_))
        glDeleteLists(listId_, 1);
    listId_ = glGenLists(1);
    glNewList(listId_, execute ? GL_COMPILE_AND_EXECUTE : GL_COMPILE);
    compiling_ = true;
}

void DisplayListCache::end() {
    if (!dirty_)
        return;
    if (compiling_)
        glEndList();
    compiling_ = false;
    dirty_ = false;
}

void DisplayListCache::call() const {
    if (listId_ != 0)
        glCallList(listId_);
}

void DisplayListCache::release() {
    if (listId_ != 0 && glIsList(listId_))
        glDeleteLists(listId_, 1);
    listId_ = 0;
}

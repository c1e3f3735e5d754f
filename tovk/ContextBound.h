// tovk::ContextBound: holds one GL-name handle (util/GlObject.h) of the library. Its names are
// deleted with it while an OpenGL context is current; with none current (a host may delete a
// compositor after its context is gone) no GL call can be made, so the names are forgotten
// without one. The handle owns nothing but GL names, so nothing else is lost.
#ifndef TOVK_CONTEXTBOUND_H
#define TOVK_CONTEXTBOUND_H

#include "tovk/GlContextKind.h"

#include <utility>

namespace tovk {

template <typename Handle>
class ContextBound {
public:
    ContextBound() : handle() {}
    explicit ContextBound(Handle&& owned) : handle(std::move(owned)) {}
    ~ContextBound() {
        if (currentGlContextKind() != GlContextKind::NoContext)
            handle.~Handle();
    }
    ContextBound(const ContextBound&) = delete;
    ContextBound& operator=(const ContextBound&) = delete;

    Handle& operator*() { return handle; }
    const Handle& operator*() const { return handle; }
    Handle* operator->() { return &handle; }
    const Handle* operator->() const { return &handle; }

private:
    // A union member is not destroyed implicitly: the destructor above decides.
    union {
        Handle handle;
    };
};

} // namespace tovk

#endif

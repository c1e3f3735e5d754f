// The library-wide state behind the flat interface: the compositors by id (slot index), the
// bound compositor and the error code.
#ifndef TOVK_COMPOSITORREGISTRY_H
#define TOVK_COMPOSITORREGISTRY_H

#include "tovk/Compositor.h"

#include <memory>
#include <vector>

namespace tovk {

class CompositorRegistry {
public:
    static CompositorRegistry& instance();

    unsigned int generate();
    void remove(unsigned int id); // clears the binding when it names this compositor
    void clear();
    bool contains(unsigned int id) const;
    void bind(unsigned int id);
    Compositor* bound() const { return boundCompositor; }
    void unbind() { boundCompositor = nullptr; }

    int takeError() {
        const int code = error;
        error = 0;
        return code;
    }
    void setError(int code) { error = code; }

private:
    std::vector<std::unique_ptr<Compositor>> slots;
    Compositor* boundCompositor = nullptr;
    int error = 0;
};

} // namespace tovk

#endif

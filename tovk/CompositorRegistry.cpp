#include "tovk/CompositorRegistry.h"

namespace tovk {

CompositorRegistry& CompositorRegistry::instance() {
    // Never destroyed: compositors hold GL objects that cannot be released once the process
    // is exiting and no context is current. tovkDestroy releases them while one is.
    static CompositorRegistry* registry = new CompositorRegistry;
    return *registry;
}

unsigned int CompositorRegistry::generate() {
    slots.push_back(std::make_unique<Compositor>());
    return static_cast<unsigned int>(slots.size() - 1);
}

void CompositorRegistry::remove(unsigned int id) {
    if (!contains(id))
        return;
    if (boundCompositor == slots[id].get())
        boundCompositor = nullptr;
    slots[id].reset();
}

void CompositorRegistry::clear() {
    boundCompositor = nullptr;
    slots.clear();
}

bool CompositorRegistry::contains(unsigned int id) const {
    return id < slots.size() && slots[id] != nullptr;
}

void CompositorRegistry::bind(unsigned int id) {
    if (contains(id))
        boundCompositor = slots[id].get();
}

} // namespace tovk

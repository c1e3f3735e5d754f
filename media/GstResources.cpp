/*
 * Creates GStreamer elements as owned handles and starts the library once per process.
 */
#include "media/GstResources.h"

#include <mutex>

namespace wexaMedia {

GstElementPtr makeElement(const char* factory, const char* name) {
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element)
        return nullptr;
    // Sinking the floating reference lets the handle's unref release the element.
    return GstElementPtr(GST_ELEMENT(gst_object_ref_sink(element)));
}

bool startGstreamer() {
    static std::once_flag once;
    static bool started = false;
    // Concurrent first callers block until gst_init_check finishes.
    std::call_once(once, [] { started = gst_init_check(nullptr, nullptr, nullptr) == TRUE; });
    return started;
}

} // namespace wexaMedia

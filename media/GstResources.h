#pragma once
// Owning handles for the GStreamer objects the media-framework decoder uses, each released by
// its own library call when its handle goes, and the once-per-process library start.
#include <gst/gst.h>

#include <memory>

namespace wexaMedia {

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
struct GstSampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct GstCapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, GstSampleUnref>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// A new element of the factory, owned (its floating reference sunk); null when the factory is
// not installed.
GstElementPtr makeElement(const char* factory, const char* name = nullptr);

// Starts the library once per process; false when it cannot start.
bool startGstreamer();

} // namespace wexaMedia

/*
 * Builds a bin of videoconvert feeding an appsink limited to BGR raw video, exposed through a
 * ghost "sink" pad so the bin can serve as a pipeline's video sink. The appsink's new_sample
 * callback pulls each sample on the streaming thread, rechecks its caps and passes it to the
 * callback given by setSampleCallback(), under callbackMutex_. setMediaType() reads the size and
 * rate from the sink pad's negotiated caps, so it has something to read only after negotiation.
 */
#include "media/TextureRenderer.h"

#include <gst/video/video.h>

#include <cstdlib>
#include <cstring>

namespace wexaMedia {

CTextureRenderer::CTextureRenderer() {
    // On any failure bin_ stays empty and ok() returns false.
    if (!startGstreamer())
        return;
    GstElementPtr bin = makeElement("bin", "GLTextureRendererBin");
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", Name);
    if (!bin || !convert || !sink) {
        // Elements not yet in a bin are still floating: sink and drop them.
        if (convert)
            gst_object_unref(gst_object_ref_sink(convert));
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        return;
    }
    // From here the bin holds convert and sink; later failures return without storing bin, so ok()
    // stays false.
    gst_bin_add_many(GST_BIN(bin.get()), convert, sink, nullptr);
    GstCapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", nullptr));
    // Pictures at their presentation time, none kept beyond the one being handed over.
    g_object_set(sink, "caps", caps.get(), "sync", TRUE, "max-buffers", 1u, "drop", FALSE, "enable-last-sample", FALSE,
                 "emit-signals", FALSE, nullptr);
    if (!gst_element_link(convert, sink))
        return;
    GstPadPtr target(gst_element_get_static_pad(convert, "sink"));
    if (!target || !gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", target.get())))
        return;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &CTextureRenderer::onNewSample;
    // this is the callback's user data; the destructor clears the callbacks again.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    // Not owned; valid while bin_ holds the bin.
    sink_ = sink;
    bin_ = std::move(bin);
}

CTextureRenderer::~CTextureRenderer() {
    if (sink_) {
        GstAppSinkCallbacks none{};
        // Cleared in the destructor body, before the members are destroyed, so the sink is left
        // without this object as its user data.
        gst_app_sink_set_callbacks(GST_APP_SINK(sink_), &none, nullptr, nullptr);
    }
}

MediaTypeCheck CTextureRenderer::checkMediaType(const GstCaps* caps) {
    if (!caps)
        return MediaTypeCheck::NullType;
    // Several structures, or caps not yet fixed, count as NotVideoInfo.
    if (gst_caps_get_size(caps) != 1 || !gst_caps_is_fixed(caps))
        return MediaTypeCheck::NotVideoInfo;
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    if (std::strcmp(gst_structure_get_name(structure), "video/x-raw") != 0)
        return MediaTypeCheck::Refused;
    GstVideoInfo info;
    gst_video_info_init(&info);
    if (!gst_video_info_from_caps(&info, caps))
        return MediaTypeCheck::NotVideoInfo;
    if (GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGR)
        return MediaTypeCheck::Refused;
    return MediaTypeCheck::Accepted;
}

bool CTextureRenderer::setMediaType() {
    width_ = height_ = 0;
    frameRate_ = 0.0;
    if (!sink_)
        return false;
    GstPadPtr pad(gst_element_get_static_pad(sink_, "sink"));
    GstCapsPtr caps(pad ? gst_pad_get_current_caps(pad.get()) : nullptr);
    if (checkMediaType(caps.get()) != MediaTypeCheck::Accepted)
        return false;
    GstVideoInfo info;
    gst_video_info_init(&info);
    gst_video_info_from_caps(&info, caps.get());
    width_ = GST_VIDEO_INFO_WIDTH(&info);
    // The height is taken as its absolute value.
    height_ = std::abs(GST_VIDEO_INFO_HEIGHT(&info));
    // A rate only when numerator and denominator are both positive: 30000/1001 gives about 29.97,
    // while 0/1 leaves 0.
    if (GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0)
        frameRate_ = static_cast<double>(GST_VIDEO_INFO_FPS_N(&info)) / GST_VIDEO_INFO_FPS_D(&info);
    return width_ > 0 && height_ > 0;
}

void CTextureRenderer::setSampleCallback(SampleCallback callback) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    callback_ = std::move(callback);
}

GstFlowReturn CTextureRenderer::onNewSample(GstAppSink* sink, gpointer self) {
    GstSamplePtr sample(gst_app_sink_pull_sample(sink));
    if (!sample)
        return GST_FLOW_ERROR;
    static_cast<CTextureRenderer*>(self)->renderSample(*sample);
    return GST_FLOW_OK;
}

void CTextureRenderer::renderSample(GstSample& sample) {
    // A picture of another kind never reaches the callback (the sink's caps should already
    // have kept it out).
    if (checkMediaType(gst_sample_get_caps(&sample)) != MediaTypeCheck::Accepted || !gst_sample_get_buffer(&sample))
        return;
    // The callback runs under the lock, so setSampleCallback() waits for a running callback to
    // return.
    std::lock_guard<std::mutex> lock(callbackMutex_);
    if (callback_)
        callback_(sample);
}

} // namespace wexaMedia

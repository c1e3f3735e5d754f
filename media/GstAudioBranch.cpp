#include "media/GstAudioBranch.h"

#include <cmath>
#include <initializer_list>

namespace wexaMedia {

namespace {

// Whether the automatic sound output settled on a sink that plays nothing (it does so by
// itself when no real output opens).
bool choseSilentSink(GstElement* automatic) {
    bool silent = false;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(automatic));
    GValue child = G_VALUE_INIT;
    while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
        GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
        if (factory && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0)
            silent = true;
        g_value_reset(&child);
    }
    g_value_unset(&child);
    gst_iterator_free(children);
    return silent;
}

// The system's sound output if it can open its device, else a sink that drops the samples at
// their time.
GstElementPtr makeAudioSink(bool& silent) {
    silent = false;
    if (GstElementPtr sink = makeElement("autoaudiosink")) {
        if (gst_element_set_state(sink.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            silent = choseSilentSink(sink.get());
            gst_element_set_state(sink.get(), GST_STATE_NULL);
            return sink;
        }
        gst_element_set_state(sink.get(), GST_STATE_NULL);
    }
    silent = true;
    GstElementPtr sink = makeElement("fakesink");
    if (sink)
        g_object_set(sink.get(), "sync", TRUE, nullptr);
    return sink;
}

} // namespace

double gainOfVolume(long hundredthsOfDecibel) {
    if (hundredthsOfDecibel <= -10000)
        return 0.0;
    if (hundredthsOfDecibel >= 0)
        return 1.0;
    return std::pow(10.0, static_cast<double>(hundredthsOfDecibel) / 2000.0);
}

GstAudioBranch makeAudioBranch() {
    GstAudioBranch branch;
    GstElementPtr bin = makeElement("bin", "AudioRenderer");
    GstElementPtr convert = makeElement("audioconvert");
    GstElementPtr resample = makeElement("audioresample");
    GstElementPtr volume = makeElement("volume", "volume");
    bool silent = false;
    GstElementPtr sink = makeAudioSink(silent);
    if (!bin || !convert || !resample || !volume || !sink)
        return branch;
    // The bin takes its own references; ours go when the handles do.
    for (GstElement* element : {convert.get(), resample.get(), volume.get(), sink.get()})
        gst_bin_add(GST_BIN(bin.get()), element);
    if (!gst_element_link_many(convert.get(), resample.get(), volume.get(), sink.get(), nullptr))
        return branch;
    GstPadPtr target(gst_element_get_static_pad(convert.get(), "sink"));
    if (!target || !gst_element_add_pad(bin.get(), gst_ghost_pad_new("sink", target.get())))
        return branch;
    branch.volume = volume.get();
    branch.silentSink = silent;
    branch.bin = std::move(bin);
    return branch;
}

} // namespace wexaMedia

#pragma once
// CTextureRenderer: the video end of the media-framework pipeline. It accepts only 24-bit BGR
// pictures (a converter in front of it turns every decoded picture into that) and hands each
// picture, on the framework's streaming thread, to the sample callback.
#include "media/GstResources.h"

#include <gst/app/gstappsink.h>

#include <functional>
#include <mutex>

namespace wexaMedia {

// What the renderer says of a media type offered to it.
enum class MediaTypeCheck {
    Accepted,
    NullType,     // no media type at all
    NotVideoInfo, // not a description of raw video pictures
    Refused,      // raw video, but not 24-bit BGR
};

// Called on the streaming thread with each picture; the sample is valid during the call.
using SampleCallback = std::function<void(GstSample& sample)>;

class CTextureRenderer {
public:
    // The element name of the picture sink inside the pipeline.
    static constexpr const char* Name = "GLTextureRenderer";

    CTextureRenderer();
    ~CTextureRenderer();
    CTextureRenderer(const CTextureRenderer&) = delete;
    CTextureRenderer& operator=(const CTextureRenderer&) = delete;

    static MediaTypeCheck checkMediaType(const GstCaps* caps);

    // Whether the renderer could be made (its elements are installed).
    bool ok() const { return bin_ != nullptr; }
    // The renderer as one element (converter and sink) to put into a pipeline.
    GstElement* element() const { return bin_.get(); }

    // Takes the picture size and rate from the media type the pipeline agreed on; false when
    // none was agreed (the file has no picture) or it is not one the renderer accepts.
    bool setMediaType();
    int width() const { return width_; }
    int height() const { return height_; }
    // Pictures a second; 0 when the movie does not say.
    double frameRate() const { return frameRate_; }

    void setSampleCallback(SampleCallback callback);

private:
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer self);
    void renderSample(GstSample& sample);

    GstElementPtr bin_;
    GstElement* sink_ = nullptr; // inside bin_
    std::mutex callbackMutex_;
    SampleCallback callback_;
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 0.0;
};

} // namespace wexaMedia

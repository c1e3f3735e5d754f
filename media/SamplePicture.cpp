/*
 * Copies a BGR picture out of a GStreamer sample. The sample's caps must describe BGR at the
 * expected size. The buffer is then mapped as a video frame for the length of the call. The first
 * plane's pointer and signed stride become a SampleLayout, and copyTopDown() makes the
 * bounds-checked copy, starting from the lowest mapped row.
 */
#include "media/SamplePicture.h"

#include "media/SampleLayout.h"

#include <gst/video/video.h>

namespace wexaMedia {

namespace {

// A buffer mapped for reading as a video frame for as long as this lives.
class MappedFrame {
public:
    MappedFrame(const GstVideoInfo& info, GstBuffer* buffer) {
        GstVideoInfo copy = info;
        // mapped_ records whether mapping succeeded, so the destructor unmaps only a frame that
        // was actually mapped.
        mapped_ = gst_video_frame_map(&frame_, &copy, buffer, GST_MAP_READ) == TRUE;
    }
    ~MappedFrame() {
        if (mapped_)
            gst_video_frame_unmap(&frame_);
    }
    // A copy would unmap the same frame twice.
    MappedFrame(const MappedFrame&) = delete;
    MappedFrame& operator=(const MappedFrame&) = delete;

    bool mapped() const { return mapped_; }
    const GstVideoFrame& frame() const { return frame_; }

private:
    GstVideoFrame frame_{};
    bool mapped_ = false;
};

} // namespace

bool copySamplePicture(GstSample& sample, int width, int height, unsigned char* destination,
                       std::size_t destinationSize) {
    GstCaps* caps = gst_sample_get_caps(&sample);
    GstBuffer* buffer = gst_sample_get_buffer(&sample);
    if (!caps || !buffer || !destination || width <= 0 || height <= 0)
        return false;
    GstVideoInfo info;
    gst_video_info_init(&info);
    // Anything other than BGR at exactly the requested size is refused, so the width x 3 row size
    // used by the layout matches the frame.
    if (!gst_video_info_from_caps(&info, caps) || GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGR ||
        GST_VIDEO_INFO_WIDTH(&info) != width || GST_VIDEO_INFO_HEIGHT(&info) != height)
        return false;
    const MappedFrame mapped(info, buffer);
    if (!mapped.mapped())
        return false;
    const GstVideoFrame& frame = mapped.frame();
    const auto* first = static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // Offsets below are measured from the mapping's first byte, and mappedBytes bounds the copy.
    const auto* start = static_cast<const unsigned char*>(frame.map[0].data);
    const std::size_t mappedBytes = frame.map[0].size;
    // A first row lying before the mapping, or a zero stride, cannot be laid out.
    if (!first || !start || first < start || stride == 0)
        return false;

    SampleLayout layout;
    layout.width = width;
    layout.height = height;
    // A negative stride stores the rows bottom-up below the first row's address.
    layout.bottomUp = stride < 0;
    // The layout keeps the stride's magnitude, while bottomUp carries its sign.
    layout.stride = static_cast<std::size_t>(stride < 0 ? -static_cast<long>(stride) : stride);
    const std::size_t firstOffset = static_cast<std::size_t>(first - start);
    std::size_t lowest = firstOffset;
    // Example: height 3, stride -32 and the first row at offset 64 put the rows at 64, 32 and 0,
    // so the copy starts at 64 - 2 x 32 = 0 and reverses the row order.
    if (layout.bottomUp) {
        const std::size_t span = layout.stride * static_cast<std::size_t>(height - 1);
        // A span larger than the first row's offset would place the bottom row before the mapping.
        if (span > firstOffset)
            return false;
        lowest = firstOffset - span;
    }
    if (lowest > mappedBytes)
        return false;
    // copyTopDown() checks that the mapped bytes from this point hold the whole layout and that
    // the destination holds the whole picture.
    return copyTopDown(layout, start + lowest, mappedBytes - lowest, destination, destinationSize);
}

} // namespace wexaMedia

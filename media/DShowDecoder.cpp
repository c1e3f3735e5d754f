/*
 * Adapts a CTextureRendererGraphManager pipeline to MovieDecoder. open() builds the pipeline,
 * makes its sample callback offer each picture to handover_, and starts it looping. The GL thread
 * calls isFrameReady(), which waits in handover_.take(); copies the taken sample with copyFrame()
 * or frameData(); then calls frameDone() to release it so the streaming thread can offer the next
 * one. Timing, seeking and sound are left to the pipeline.
 */
#include "media/DShowDecoder.h"

#include "media/SamplePicture.h"

#include <atomic>

namespace wexaMedia {

namespace {

// Each decoder gets its own number, from 0 up, for its SampleHandover.
int nextDecoderNumber() {
    static std::atomic<int> counter{0};
    return counter++;
}

} // namespace

DShowDecoder::DShowDecoder() : handover_(nextDecoderNumber()) {
    startGstreamer();
}

DShowDecoder::~DShowDecoder() {
    close();
}

void DShowDecoder::close() {
    // Release a streaming thread waiting in the hand-over, then stop and drop the pipeline
    // (which waits for its threads to end).
    handover_.clear();
    if (graph_) {
        graph_->stop(false);
        graph_.reset();
    }
    // Cleared again after the pipeline's threads have ended, so no sample from the last callbacks
    // stays held.
    handover_.clear();
    width_ = height_ = 0;
    frame_.clear();
    // Returns the picture memory, not just the size.
    frame_.shrink_to_fit();
}

bool DShowDecoder::open(const std::string& fileName) {
    close();
    auto graph = std::make_unique<CTextureRendererGraphManager>();
    if (!graph->build(fileName, true))
        return false;
    // The callback captures this; close() destroys the pipeline, and its threads with it, before
    // this object goes.
    graph->setSampleCallback([this](GstSample& sample) { handover_.offer(sample, HandoverTimeoutMs); });
    width_ = graph->videoWidth();
    height_ = graph->videoHeight();
    graph->setRate(1.0);
    graph->setLoop(true);
    // Volume 0 is what isAudioEnabled() reads as sound on.
    graph->setVolume(0);
    graph_ = std::move(graph);
    play();
    return true;
}

std::size_t DShowDecoder::pictureBytes() const {
    // Three bytes per pixel, multiplied in size_t: 1920 x 1080 x 3 = 6220800.
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3u;
}

bool DShowDecoder::isFrameReady() {
    // take() is tried only while the pipeline plays, and waits up to HandoverTimeoutMs.
    return graph_ && graph_->isPlaying() && handover_.take(HandoverTimeoutMs);
}

bool DShowDecoder::copyFrame(unsigned char* destination) {
    GstSample* sample = graph_ ? handover_.taken() : nullptr;
    if (!sample || !destination)
        return false;
    return copySamplePicture(*sample, width_, height_, destination, pictureBytes());
}

const unsigned char* DShowDecoder::frameData() {
    if (!graph_)
        return nullptr;
    frame_.resize(pictureBytes());
    return copyFrame(frame_.data()) ? frame_.data() : nullptr;
}

void DShowDecoder::frameDone() {
    if (graph_)
        handover_.release();
}

void DShowDecoder::play() {
    if (graph_)
        graph_->run();
}

void DShowDecoder::pause() {
    if (graph_)
        graph_->pause();
}

void DShowDecoder::seek(double seconds) {
    if (graph_)
        graph_->setPosition(seconds);
}

void DShowDecoder::setLoop(bool loop) {
    if (graph_)
        graph_->setLoop(loop);
}

void DShowDecoder::setAudioEnabled(bool enabled) {
    if (graph_)
        graph_->setVolume(enabled ? 0 : -10000);
}

} // namespace wexaMedia

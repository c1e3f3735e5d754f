/*
 * Plays a movie file through a playbin whose video sink is a CTextureRenderer and, when sound is
 * asked for, whose audio sink is an audio branch with a volume element. build() tears down any
 * earlier pipeline and installs a synchronous bus handler that writes into a shared BusState. It
 * then waits for preroll in PAUSED before reading the picture size. Every control does nothing
 * while no pipeline exists. Position, rate and volume become seeks and element properties.
 */
#include "media/TextureRendererGraphManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace wexaMedia {

// What the pipeline's bus has said, written by whichever thread posts a message.
struct CTextureRendererGraphManager::BusState {
    // Guards prerolled and failed; waitForPreroll() waits on changed under it.
    std::mutex mutex;
    std::condition_variable changed;
    bool prerolled = false;
    bool failed = false;
    GstElement* pipeline = nullptr; // not owned; only compared

    // Runs on whichever thread posts the message.
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer data) {
        // data is the heap-held shared_ptr that build() gives the handler.
        auto& state = **static_cast<std::shared_ptr<BusState>*>(data);
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        // An error from any element counts as failure, but only the pipeline's own ASYNC_DONE
        // counts as preroll.
        if (type == GST_MESSAGE_ERROR ||
            (type == GST_MESSAGE_ASYNC_DONE && GST_MESSAGE_SRC(message) == GST_OBJECT(state.pipeline))) {
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                if (type == GST_MESSAGE_ERROR)
                    state.failed = true;
                else
                    state.prerolled = true;
            }
            state.changed.notify_all();
        }
        // Nobody runs a main loop for this bus: every message is handled here and dropped.
        return GST_BUS_DROP;
    }
    // The handler's destroy function: frees the handler's copy of the shared_ptr when the handler
    // is replaced or the bus goes away.
    static void forget(gpointer data) { delete static_cast<std::shared_ptr<BusState>*>(data); }
};

namespace {

// The pipeline's playback flags: video, and sound when asked (no subtitles, no visualisation).
constexpr guint VideoFlag = 1u << 0;
constexpr guint AudioFlag = 1u << 1;

} // namespace

CTextureRendererGraphManager::~CTextureRendererGraphManager() {
    teardown();
}

bool CTextureRendererGraphManager::build(const std::string& fileName, bool renderAudio) {
    teardown();
    if (!startGstreamer())
        return false;
    GError* rawError = nullptr;
    // The error, if any, is freed by errorPtr; a null URI ends the build.
    GCharPtr uri(gst_filename_to_uri(fileName.c_str(), &rawError));
    GErrorPtr error(rawError);
    if (!uri)
        return false;

    pipeline_ = makeElement("playbin", "FilterGraph");
    // Both the renderer and the pipeline are checked together; teardown() clears whichever was
    // made.
    renderer_ = std::make_unique<CTextureRenderer>();
    if (!pipeline_ || !renderer_->ok()) {
        teardown();
        return false;
    }
    g_object_set(pipeline_.get(), "uri", uri.get(), "video-sink", renderer_->element(), "flags",
                 VideoFlag | (renderAudio ? AudioFlag : 0u), nullptr);
    if (renderAudio) {
        audio_ = makeAudioBranch();
        if (!audio_.bin) {
            teardown();
            return false;
        }
        silentAudio_ = audio_.silentSink;
        g_object_set(pipeline_.get(), "audio-sink", audio_.bin.get(), nullptr);
    }

    bus_ = std::make_shared<BusState>();
    bus_->pipeline = pipeline_.get();
    GstBusPtr bus(gst_element_get_bus(pipeline_.get()));
    // The handler holds its own copy of bus_, so BusState lives as long as either side needs it.
    gst_bus_set_sync_handler(bus.get(), &BusState::onMessage, new std::shared_ptr<BusState>(bus_), &BusState::forget);

    // The picture size can be read only once the pipeline has prerolled and negotiated caps.
    if (!waitForPreroll() || !renderer_->setMediaType()) {
        teardown();
        return false;
    }
    playing_ = false;
    loop_ = true;
    // 0 is full volume; -10000 is the lowest. Without audio there is no volume element, so only
    // volume_ is set.
    setVolume(renderAudio ? 0 : -10000);
    return true;
}

bool CTextureRendererGraphManager::waitForPreroll() {
    const GstStateChangeReturn change = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_FAILURE)
        return false;
    std::unique_lock<std::mutex> lock(bus_->mutex);
    // A synchronous change, for instance one that succeeded or needs no preroll, returns at once
    // unless an error was already seen.
    if (change != GST_STATE_CHANGE_ASYNC)
        return !bus_->failed;
    // An unplayable file posts an error without ending the state change: wait for either.
    const bool settled = bus_->changed.wait_for(lock, std::chrono::milliseconds(BuildTimeoutMs),
                                                [this] { return bus_->prerolled || bus_->failed; });
    // A timeout after BuildTimeoutMs counts as failure, like an error.
    return settled && !bus_->failed;
}

void CTextureRendererGraphManager::teardown() {
    if (pipeline_) {
        // Going to NULL before removing the handler keeps shutdown messages dropped. Removing the
        // handler then calls forget() and frees the handler's copy.
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
        GstBusPtr bus(gst_element_get_bus(pipeline_.get()));
        gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    }
    pipeline_.reset();
    audio_ = GstAudioBranch();
    renderer_.reset();
    bus_.reset();
    rate_ = 1.0;
    volume_ = 0;
    silentAudio_ = false;
    playing_ = false;
    loop_ = false;
}

void CTextureRendererGraphManager::setSampleCallback(SampleCallback callback) {
    if (renderer_)
        renderer_->setSampleCallback(std::move(callback));
}

double CTextureRendererGraphManager::duration() const {
    gint64 nanoseconds = 0;
    // 0 when the length is unknown or negative.
    if (!pipeline_ || !gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0)
        return 0.0;
    return static_cast<double>(nanoseconds) / GST_SECOND;
}

double CTextureRendererGraphManager::position() const {
    gint64 nanoseconds = 0;
    if (!pipeline_ || !gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0)
        return 0.0;
    return static_cast<double>(nanoseconds) / GST_SECOND;
}

void CTextureRendererGraphManager::setPosition(double seconds) {
    if (!pipeline_ || !std::isfinite(seconds))
        return;
    const double length = duration();
    // Clamps to 0 and, when known, to the length: -3 becomes 0, and 120 on a 90 s movie becomes
    // 90.
    seconds = std::max(seconds, 0.0);
    if (length > 0.0)
        seconds = std::min(seconds, length);
    const auto nanoseconds = static_cast<gint64>(std::llround(seconds * GST_SECOND));
    // A flushing, accurate seek at the current rate; the stop position is left as it is.
    gst_element_seek(pipeline_.get(), rate_, GST_FORMAT_TIME,
                     static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                     nanoseconds, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

void CTextureRendererGraphManager::setRate(double rate) {
    // Rejects non-finite rates, zero and negative rates (no reverse play), and the rate already
    // set.
    if (!pipeline_ || !std::isfinite(rate) || rate <= 0.0 || rate == rate_)
        return;
    gint64 nanoseconds = 0;
    if (!gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0)
        nanoseconds = 0;
    // A rate change is a seek to where the movie is, at the new rate.
    if (gst_element_seek(pipeline_.get(), rate, GST_FORMAT_TIME,
                         static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                         nanoseconds, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE))
        rate_ = rate;
}

int CTextureRendererGraphManager::frameCount() const {
    const double rate = renderer_ ? renderer_->frameRate() : 0.0;
    const double seconds = duration();
    if (rate <= 0.0 || seconds <= 0.0)
        return 0;
    // Example: 10 s at 29.97 pictures a second is 299.7, which rounds to 300.
    return static_cast<int>(std::lround(seconds * rate));
}

void CTextureRendererGraphManager::setVolume(long hundredthsOfDecibel) {
    // Hundredths of a decibel, kept within -10000 to 0.
    volume_ = std::clamp(hundredthsOfDecibel, -10000L, 0L);
    if (audio_.volume)
        g_object_set(audio_.volume, "volume", gainOfVolume(volume_), nullptr);
}

void CTextureRendererGraphManager::run() {
    if (!pipeline_)
        return;
    playing_ = true;
    // playing_ is set whatever the state change returns.
    gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
}

void CTextureRendererGraphManager::pause() {
    if (!pipeline_)
        return;
    playing_ = false;
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
}

void CTextureRendererGraphManager::stop(bool immediate) {
    if (!pipeline_)
        return;
    playing_ = false;
    // A stop that is not immediate passes through PAUSED before READY.
    if (!immediate)
        gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    gst_element_set_state(pipeline_.get(), GST_STATE_READY);
}

} // namespace wexaMedia

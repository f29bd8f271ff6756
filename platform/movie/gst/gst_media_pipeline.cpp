// The media pipeline on GStreamer: playbin decodes whatever the installed plugins can
// read; its video goes through a converter into an application sink that hands each
// picture over as 32-bit pixels; its sound to the automatic sink when one opens, else
// nowhere. Bus messages are looked at as they are posted (on the posting thread) and
// dropped, so no queue grows while nobody polls it.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/movie/media_pipeline.h"

namespace vexlo::movie {
namespace {

// Initialized once through a static local, so a failed start is never retried; each factory found
// is released at once, since only its presence matters.
bool FrameworkReady() {
    static const bool ready = [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            if (error) g_error_free(error);
            return false;
        }
        for (const char* name : {"playbin", "appsink", "videoconvert"}) {
            GstElementFactory* factory = gst_element_factory_find(name);
            if (!factory) return false;
            gst_object_unref(factory);
        }
        return true;
    }();
    return ready;
}

// Moving the automatic sink to READY opens a real output device. When that fails, a fakesink with
// sync TRUE stands in, so playback still follows the clock instead of running as fast as decoding.
GstElement* MakeAudioSink() {
    if (GstElement* automatic = gst_element_factory_make("autoaudiosink", nullptr)) {
        if (gst_element_set_state(automatic, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(automatic, GST_STATE_NULL);
            return automatic;
        }
        gst_element_set_state(automatic, GST_STATE_NULL);
        gst_object_unref(automatic);
    }
    GstElement* none = gst_element_factory_make("fakesink", nullptr);
    if (none) g_object_set(none, "sync", TRUE, nullptr);
    return none;
}

class GstMediaPipeline final : public MediaPipeline {
public:
    static GstMediaPipeline* Create() {
        if (!FrameworkReady()) return nullptr;
        auto* p = new GstMediaPipeline();
        if (!p->playbin_) {
            delete p;
            return nullptr;
        }
        return p;
    }

    // The listener is cleared first, waiting out any call in progress; the NULL state then stops
    // the threads that call back into this object; only then is the bus handler removed and
    // playbin released.
    ~GstMediaPipeline() override {
        SetListener(nullptr);
        if (!playbin_) return;
        gst_element_set_state(playbin_, GST_STATE_NULL);  // returns once its threads have stopped
        if (GstBus* bus = gst_element_get_bus(playbin_)) {
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
        }
        gst_object_unref(playbin_);
    }

    bool Load(const std::string& pathOrUri) override {
        // An embedded NUL would cut the text at c_str, so such a location is refused.
        if (pathOrUri.empty() || std::memchr(pathOrUri.data(), 0, pathOrUri.size())) return false;
        gchar* uri = gst_uri_is_valid(pathOrUri.c_str()) ? g_strdup(pathOrUri.c_str())
                                                         : gst_filename_to_uri(pathOrUri.c_str(), nullptr);
        if (!uri) return false;
        gst_element_set_state(playbin_, GST_STATE_READY);  // the media before stops decoding
        ended_ = false;
        failed_ = false;
        DropPicture();
        // playbin takes a new uri while in READY; the PAUSED state below then prerolls the first
        // picture, which shows as Buffering until it arrives.
        g_object_set(playbin_, "uri", uri, nullptr);
        g_free(uri);
        loaded_ = true;
        Go(GST_STATE_PAUSED);
        return true;
    }

    void Play() override {
        if (!loaded_) return;
        // exchange reads and clears the end flag in one step: after the end of the stream, a
        // flushing seek to 0 makes Play start over, snapped to a key frame.
        if (ended_.exchange(false)) {
            gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
        }
        Go(GST_STATE_PLAYING);
    }

    void Pause() override {
        if (loaded_) Go(GST_STATE_PAUSED);
    }

    void Stop() override {
        if (!loaded_) return;
        // READY drops the position, so the next Play or Pause starts from the beginning.
        Go(GST_STATE_READY);
        ended_ = false;
        DropPicture();
    }

    PlaybackState State() override { return StateAfter(0); }

    PlaybackState WaitUntilSettled(int timeoutMs) override {
        // Negative waits become zero, and milliseconds are scaled to nanoseconds: 250 waits at
        // most 250,000,000 ns.
        return StateAfter(static_cast<GstClockTime>(timeoutMs > 0 ? timeoutMs : 0) * GST_MSECOND);
    }

    bool CopyFrameIfNewer(VideoFrame& into) override {
        std::lock_guard<std::mutex> hold(frameLock_);
        // Compares for inequality, not order: any picture whose serial differs from the caller's
        // is copied, including the empty one left by DropPicture.
        if (frame_.serial == into.serial) return false;
        into = frame_;
        return true;
    }

    void SetListener(std::function<void()> listener) override {
        std::lock_guard<std::mutex> hold(listenerLock_);
        listener_ = std::move(listener);
    }

private:
    GstMediaPipeline() {
        playbin_ = gst_element_factory_make("playbin", nullptr);
        if (!playbin_) return;
        gst_object_ref_sink(playbin_);
        GError* error = nullptr;
        // TRUE gives the bin ghost pads so it links as a single sink; max-buffers=2 with drop=true
        // keeps at most two pictures waiting and discards older ones instead of blocking.
        GstElement* video = gst_parse_bin_from_description(
            "videoconvert ! video/x-raw,format=BGRx ! appsink name=pictures max-buffers=2 drop=true", TRUE, &error);
        if (!video) {
            if (error) g_error_free(error);
            gst_object_unref(playbin_);
            playbin_ = nullptr;
            return;
        }
        if (GstElement* sink = gst_bin_get_by_name(GST_BIN(video), "pictures")) {
            GstAppSinkCallbacks callbacks{};
            callbacks.new_preroll = &GstMediaPipeline::OnPreroll;
            callbacks.new_sample = &GstMediaPipeline::OnSample;
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
            gst_object_unref(sink);
        }
        g_object_set(playbin_, "video-sink", video, "audio-sink", MakeAudioSink(), nullptr);
        if (GstBus* bus = gst_element_get_bus(playbin_)) {
            gst_bus_set_sync_handler(bus, &GstMediaPipeline::OnBusMessage, this, nullptr);
            gst_object_unref(bus);
        }
    }

    // Nothing shown: a newer, empty picture.
    void DropPicture() {
        std::lock_guard<std::mutex> hold(frameLock_);
        frame_.width = frame_.height = 0;
        frame_.pixels.clear();
        ++frame_.serial;
    }

    void Go(GstState state) {
        // The target is stored before the change, so StateAfter can report an asynchronous change
        // toward PAUSED or PLAYING as Buffering.
        target_ = state;
        if (gst_element_set_state(playbin_, state) == GST_STATE_CHANGE_FAILURE) failed_ = true;
    }

    // Right after Load the change is asynchronous with target PAUSED, which gives Buffering;
    // PLAYING after the end of the stream counts as Idle; PAUSED while PLAYING was asked for
    // counts as Buffering. failed_ is checked again after the wait because an error may arrive
    // during it.
    PlaybackState StateAfter(GstClockTime wait) {
        if (failed_ || !loaded_) return PlaybackState::Idle;
        GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
        const GstStateChangeReturn r = gst_element_get_state(playbin_, &current, &pending, wait);
        if (r == GST_STATE_CHANGE_FAILURE || failed_) return PlaybackState::Idle;
        if (r == GST_STATE_CHANGE_ASYNC) return target_ >= GST_STATE_PAUSED ? PlaybackState::Buffering : PlaybackState::Idle;
        if (current == GST_STATE_PLAYING) return ended_ ? PlaybackState::Idle : PlaybackState::Playing;
        if (current == GST_STATE_PAUSED) return target_ == GST_STATE_PLAYING ? PlaybackState::Buffering : PlaybackState::Paused;
        return PlaybackState::Idle;
    }

    // The listener runs with the lock held, which is how SetListener(nullptr) waits out a running
    // call; a listener that called SetListener itself would block on this lock.
    void Tell() {
        std::lock_guard<std::mutex> hold(listenerLock_);
        if (listener_) listener_();
    }

    void TakeSample(GstSample* sample) {
        if (!sample) return;
        GstVideoInfo info;
        GstCaps* caps = gst_sample_get_caps(sample);
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (caps && buffer && gst_video_info_from_caps(&info, caps) && GST_VIDEO_INFO_WIDTH(&info) > 0 &&
            GST_VIDEO_INFO_HEIGHT(&info) > 0 && GST_VIDEO_INFO_WIDTH(&info) <= kMaxVideoDimension &&
            GST_VIDEO_INFO_HEIGHT(&info) <= kMaxVideoDimension && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
            const size_t stride = static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
            // The last row needs only width*4 bytes, so the mapping must hold
            // stride*(height-1)+width*4: 100x50 pixels with stride 416 need 20784 bytes. Rows are
            // copied packed, leaving out the stride's padding.
            if (stride >= static_cast<size_t>(width) * 4 && map.size >= stride * static_cast<size_t>(height - 1) + width * 4u) {
                std::lock_guard<std::mutex> hold(frameLock_);
                frame_.width = width;
                frame_.height = height;
                frame_.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
                for (int y = 0; y < height; ++y) {
                    const auto* from = reinterpret_cast<const uint32_t*>(map.data + stride * static_cast<size_t>(y));
                    uint32_t* to = frame_.pixels.data() + static_cast<size_t>(y) * width;
                    for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;  // BGRx: the x byte is opaque
                }
                ++frame_.serial;
            }
            gst_buffer_unmap(buffer, &map);
        }
        // The sample is released and the listener told on every path, even when the picture was
        // refused.
        gst_sample_unref(sample);
        Tell();
    }

    // The preroll picture is the first one while PAUSED, which is what Load stops on; returning OK
    // even for a refused picture keeps the stream running.
    static GstFlowReturn OnPreroll(GstAppSink* sink, gpointer self) {
        static_cast<GstMediaPipeline*>(self)->TakeSample(gst_app_sink_pull_preroll(sink));
        return GST_FLOW_OK;
    }
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer self) {
        static_cast<GstMediaPipeline*>(self)->TakeSample(gst_app_sink_pull_sample(sink));
        return GST_FLOW_OK;
    }
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<GstMediaPipeline*>(data);
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_EOS:
                self->ended_ = true;
                self->Tell();
                break;
            case GST_MESSAGE_ERROR:
                self->failed_ = true;
                self->Tell();
                break;
            default: break;
        }
        // A sync handler that returns GST_BUS_DROP owns the message and must release it.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    GstElement* playbin_ = nullptr;
    std::atomic<GstState> target_{GST_STATE_NULL};
    // ended_ and failed_ are set on the thread that posts end-of-stream and error messages; Load
    // clears both, and a failed state change also sets failed_.
    std::atomic<bool> loaded_{false}, ended_{false}, failed_{false};
    std::mutex frameLock_;
    VideoFrame frame_;
    std::mutex listenerLock_;
    std::function<void()> listener_;
};

}  // namespace
}  // namespace vexlo::movie

// Exported with C linkage and default visibility under the name that kCreateMediaPipelineSymbol
// holds, so dlsym finds it in the loaded module.
extern "C" __attribute__((visibility("default"))) vexlo::movie::MediaPipeline* VexloCreateMediaPipeline() {
    return vexlo::movie::GstMediaPipeline::Create();
}

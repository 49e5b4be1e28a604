// The MediaPlay component over GStreamer.
//
// A file is played by a short chain of GStreamer's elements chosen from
// what its first bytes say it is (mp3, wav, ADTS aac, and wma through the
// program's own decoder), or, for anything else and for a file the short
// chain cannot start, by a playbin, which finds its way through whatever
// GStreamer can play. The short chain holds a few MB less than playbin's
// bins and costs less CPU per buffer; both end in the same output and
// answer the same queries. Each brings in only the plugins it needs
// (gst_init.h): a playbin with the plugins of the file's type when its
// first bytes tell it (ASF), with every installed plugin otherwise, or
// when that was not enough.
//
// The component keeps its own idea of the state (Stopped, Playing, Paused,
// at the end) and asks the pipeline only for the position while playing.
// That keeps the answers exact where the program compares them: a fresh or
// rewound file is at 0, a paused file stays where it paused, and a file that
// has played to its end is at its length to the millisecond, whatever the
// sink last reported.
#include "backends/gst/gst_media_play.h"

#include <gst/gst.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "backends/gst/adts_duration.h"
#include "backends/gst/direct_chain.h"
#include "backends/gst/gst_init.h"
#include "platform/encoding.h"

namespace yy {
namespace {

// Opening may load plugins and scan the start of the file.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
constexpr GstClockTime kChangeTimeout = 5 * GST_SECOND;
constexpr guint kPlayFlagAudio = 1u << 1;  // playbin: audio only, no video or subtitles
constexpr GstClockTime kDecodedPiece = 100 * GST_MSECOND;

std::int32_t toMs(gint64 ns) {
    const gint64 ms = ns / gint64(GST_MSECOND);
    return std::int32_t(std::clamp<gint64>(ms, 0, std::numeric_limits<std::int32_t>::max()));
}

// Whether some element of the pipeline has a streaming thread at work
// (reading, decoding, or waiting to hand data on).
bool streamingTaskRunning(GstElement* pipeline) {
    // Visits every item; starts over when the bin or pad list changes.
    auto forEach = [](GstIterator* items, auto&& visit) {
        bool found = false;
        GValue item = G_VALUE_INIT;
        for (bool more = true; more && !found;) {
            switch (gst_iterator_next(items, &item)) {
                case GST_ITERATOR_OK:
                    found = visit(g_value_get_object(&item));
                    g_value_reset(&item);
                    break;
                case GST_ITERATOR_RESYNC:
                    gst_iterator_resync(items);
                    break;
                default:
                    more = false;
            }
        }
        g_value_unset(&item);
        gst_iterator_free(items);
        return found;
    };
    return forEach(gst_bin_iterate_recurse(GST_BIN(pipeline)), [&](gpointer element) {
        return forEach(gst_element_iterate_pads(GST_ELEMENT(element)), [](gpointer object) {
            GstPad* pad = GST_PAD(object);
            GST_OBJECT_LOCK(pad);
            GstTask* task = GST_PAD_TASK(pad);
            const bool running = task && gst_task_get_state(task) == GST_TASK_STARTED;
            GST_OBJECT_UNLOCK(pad);
            return running;
        });
    });
}

// Keeps only what the component reads: the end of the stream and errors.
// Everything else is dropped as it is posted, so the bus never fills up
// while nobody asks.
GstBusSyncReply keepEosAndErrors(GstBus*, GstMessage* message, gpointer) {
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    return (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) ? GST_BUS_PASS : GST_BUS_DROP;
}

// Links a demuxer's output pad, which it shows only once it has read the
// file's header, to the next element's input.
void linkWhenShown(GstElement*, GstPad* pad, gpointer next) {
    GstPad* input = gst_element_get_static_pad(GST_ELEMENT(next), "sink");
    if (input && !gst_pad_is_linked(input)) gst_pad_link(pad, input);
    if (input) gst_object_unref(input);
}

// Links `from` to `to` now, or when `from` shows its output.
bool linkNowOrWhenShown(GstElement* from, GstElement* to) {
    if (gst_element_link(from, to)) return true;
    // A demuxer names its outputs by kind (the ASF demuxer's audio_%u).
    for (const GList* t = gst_element_class_get_pad_template_list(GST_ELEMENT_GET_CLASS(from)); t; t = t->next) {
        const GstPadTemplate* output = GST_PAD_TEMPLATE(t->data);
        if (GST_PAD_TEMPLATE_DIRECTION(output) == GST_PAD_SRC && GST_PAD_TEMPLATE_PRESENCE(output) == GST_PAD_SOMETIMES) {
            g_signal_connect(from, "pad-added", G_CALLBACK(linkWhenShown), to);
            return true;
        }
    }
    return false;
}

// Whether an output with these caps takes raw sound at every rate a file
// brings (its own resampling, as a sound server's, or none needed, as a
// null sink's).
bool takesEveryRate(const GstCaps* caps) {
    constexpr int kLowest = 8000, kHighest = 192000;
    if (gst_caps_is_any(caps)) return true;
    bool any = false;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* format = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(format, "audio/x-raw")) continue;
        any = true;
        const GValue* rate = gst_structure_get_value(format, "rate");
        if (!rate) continue;
        if (!GST_VALUE_HOLDS_INT_RANGE(rate) || gst_value_get_int_range_min(rate) > kLowest ||
            gst_value_get_int_range_max(rate) < kHighest)
            return false;
    }
    return any;
}

class GstMediaPlay final : public MediaPlay {
public:
    GstMediaPlay(const ControlSpec& spec, std::string sinkDescription)
        : MediaPlay(spec), sinkDescription_(std::move(sinkDescription)) {}
    ~GstMediaPlay() override { teardown(); }

    bool openFile(const Text& path) override;
    bool closeFile() override;
    PlayState playState() override;
    std::int32_t lengthMs() override;
    std::int32_t positionMs() override;
    bool playFrom(std::int32_t positionMs) override;
    bool pause() override;
    bool stopAndRewind() override;

private:
    enum class Mode { Stopped, Playing, Paused };

    GstElement* makeSink() const;
    GstElement* makeDirectPipeline(const std::string& file, const std::vector<const char*>& chain,
                                   bool resample) const;
    bool outputTakesEveryRate();
    GstElement* makePlaybin(const std::string& file) const;
    bool openWithPlaybin(const std::string& file);
    bool preroll(bool checkAudioStreams);
    bool changeState(GstState state, GstClockTime timeout);
    bool settle(GstClockTime timeout, bool failWhenStalled = false);
    bool park();
    bool seek(std::int32_t ms);
    bool restartAt(std::int32_t ms);
    std::int32_t playingPosition();
    void drainBus();
    void pollBus();
    void stopAfterFailure();
    void teardown();

    std::string sinkDescription_;
    std::optional<bool> outputTakesEveryRate_;  // asked at the first file
    GstElement* pipeline_ = nullptr;
    GstBus* bus_ = nullptr;
    Mode mode_ = Mode::Stopped;
    std::int32_t length_ = 0;
    std::int32_t held_ = 0;  // the position while not playing; the last one read while playing
    bool atEnd_ = false;
    bool mustRestart_ = false;  // the stream broke: the pipeline is let go and starts again at the next play
    bool eosPosted_ = false;    // read off the bus, not yet acted on
    bool errorPosted_ = false;  // likewise
};

// The output as described. An element the registry does not hold yet is
// brought in (by its plugin, or with every plugin) for a second try.
GstElement* GstMediaPlay::makeSink() const {
    GstElement* sink = nullptr;
    for (int attempt = 0; attempt < 2 && !sink; ++attempt) {
        GstParseContext* context = gst_parse_context_new();
        GError* error = nullptr;
        sink = gst_parse_bin_from_description_full(sinkDescription_.c_str(), TRUE, context, GST_PARSE_FLAG_NONE,
                                                   &error);
        if (error) g_error_free(error);
        gchar** missing = gst_parse_context_get_missing_elements(context);
        gst_parse_context_free(context);
        if (!sink && missing && attempt == 0) {
            const std::vector<const char*> names(missing, missing + g_strv_length(missing));
            if (!gst::provideElements(names)) gst::provideEveryPlugin();
        }
        const bool retry = missing != nullptr;
        g_strfreev(missing);
        if (!retry) break;
    }
    if (!sink && gst::provideElements({"fakesink"})) {
        sink = gst_element_factory_make("fakesink", nullptr);
        if (sink) g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

bool GstMediaPlay::changeState(GstState state, GstClockTime timeout) {
    const GstStateChangeReturn result = gst_element_set_state(pipeline_, state);
    if (result == GST_STATE_CHANGE_ASYNC) return settle(timeout);
    return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

// Waits for an asynchronous state change (preroll, a seek) to complete.
// A stream that fails on its way there posts an error but never completes
// the change, so the bus is watched too and an error ends the wait at once.
//
// While the decoder is still being put together, the error of a part that
// fails right away can be lost inside the decoder bin, which then waits
// forever. With failWhenStalled, a wait in which no streaming thread has
// been at work for a while ends as a failure too.
bool GstMediaPlay::settle(GstClockTime timeout, bool failWhenStalled) {
    constexpr GstClockTime kSlice = 10 * GST_MSECOND;
    constexpr GstClockTime kStalled = 500 * GST_MSECOND;
    errorPosted_ = false;
    GstClockTime idle = 0;
    for (GstClockTime waited = 0;; waited += kSlice) {
        const GstStateChangeReturn result = gst_element_get_state(pipeline_, nullptr, nullptr, kSlice);
        if (result != GST_STATE_CHANGE_ASYNC)
            return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
        drainBus();
        if (std::exchange(errorPosted_, false) || waited >= timeout) return false;
        if (failWhenStalled) {
            idle = streamingTaskRunning(pipeline_) ? 0 : idle + kSlice;
            if (idle >= kStalled) return false;
        }
    }
}

// Pauses without waiting for the sink to fill again: for a stream that has
// ended or broken, which may never fill it. The next seek settles it.
bool GstMediaPlay::park() {
    return gst_element_set_state(pipeline_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

// A flushing, accurate seek; returns once the pipeline has settled there.
bool GstMediaPlay::seek(std::int32_t ms) {
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    return gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, flags, gint64(ms) * GST_MSECOND) &&
           settle(kChangeTimeout);
}

// Only the end reports the length itself: the program takes position ==
// length for "finished", so a sink that runs a few ms past an estimated
// length, or reaches it just before the end is posted, reads one short.
std::int32_t GstMediaPlay::playingPosition() {
    gint64 ns = 0;
    if (gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) && ns >= 0) {
        std::int32_t ms = toMs(ns);
        if (length_ > 0) ms = std::min(ms, length_ - 1);
        held_ = ms;
    }
    return held_;
}

void GstMediaPlay::drainBus() {
    while (GstMessage* message = gst_bus_pop(bus_)) {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        gst_message_unref(message);
        if (type == GST_MESSAGE_EOS) eosPosted_ = true;
        if (type == GST_MESSAGE_ERROR) errorPosted_ = true;
    }
}

void GstMediaPlay::pollBus() {
    if (!pipeline_) return;
    drainBus();
    const bool error = std::exchange(errorPosted_, false);
    const bool eos = std::exchange(eosPosted_, false);
    if (error && !atEnd_) {
        stopAfterFailure();
    } else if (eos && !mustRestart_) {
        // A stream that broke also drains to its end: that is no end of the file.
        atEnd_ = true;
        mode_ = Mode::Stopped;
        held_ = length_;
        if (!park()) teardown();  // the clock need not run on past the end
    }
}

// The stream broke (a decoding error, the output went away: a sound server
// that stopped): the file stops where it was, as Stopped, and the pipeline
// lets go of everything it holds, the output first; a server that went away
// cannot take the old connection back. The next start builds the stream up
// again from there (restartAt), through a new connection.
void GstMediaPlay::stopAfterFailure() {
    if (mode_ == Mode::Playing) playingPosition();
    mode_ = Mode::Stopped;
    mustRestart_ = true;
    gst_element_set_state(pipeline_, GST_STATE_NULL);
}

// Starts a pipeline let go after a failure again, paused at `ms`.
bool GstMediaPlay::restartAt(std::int32_t ms) {
    return changeState(GST_STATE_PAUSED, kOpenTimeout) && seek(ms);
}

void GstMediaPlay::teardown() {
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(bus_);
        gst_object_unref(pipeline_);
    }
    pipeline_ = nullptr;
    bus_ = nullptr;
    mode_ = Mode::Stopped;
    length_ = 0;
    held_ = 0;
    atEnd_ = false;
    mustRestart_ = false;
    eosPosted_ = false;
    errorPosted_ = false;
}

// The output's answer to "which rates do you take?", once it is open (a
// device names its own). A resampler passes sound of a rate the output
// takes through, but it still sets itself up and brings in GStreamer's
// runtime compiler, about half a MB; an output that takes every rate, as a
// sound server or a null sink does, is given none.
bool GstMediaPlay::outputTakesEveryRate() {
    if (outputTakesEveryRate_) return *outputTakesEveryRate_;
    bool every = false;
    if (GstElement* sink = makeSink()) {
        gst_object_ref_sink(sink);
        GstStateChangeReturn open = gst_element_set_state(sink, GST_STATE_READY);
        if (open == GST_STATE_CHANGE_ASYNC) open = gst_element_get_state(sink, nullptr, nullptr, kChangeTimeout);
        GstPad* input = gst_element_get_static_pad(sink, "sink");
        if (open == GST_STATE_CHANGE_SUCCESS && input) {
            if (GstCaps* caps = gst_pad_query_caps(input, nullptr)) {
                every = takesEveryRate(caps);
                gst_caps_unref(caps);
            }
        }
        if (input) gst_object_unref(input);
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
    outputTakesEveryRate_ = every;
    return every;
}

// filesrc ! the chain ! audioconvert [! audioresample] ! the sink.
GstElement* GstMediaPlay::makeDirectPipeline(const std::string& file, const std::vector<const char*>& chain,
                                             bool resample) const {
    std::vector<const char*> names{"filesrc"};
    names.insert(names.end(), chain.begin(), chain.end());
    names.push_back("audioconvert");
    if (resample) names.push_back("audioresample");
    if (!gst::provideElements(names)) return nullptr;  // a plugin is not installed
    GstElement* pipeline = gst_pipeline_new(nullptr);
    std::vector<GstElement*> elements;
    for (const char* name : names) elements.push_back(gst_element_factory_make(name, nullptr));
    elements.push_back(makeSink());
    bool ok = pipeline != nullptr;
    for (GstElement* element : elements) {
        if (element && ok) {
            gst_bin_add(GST_BIN(pipeline), element);
        } else if (element) {
            gst_object_unref(gst_object_ref_sink(element));
        } else {
            ok = false;  // a plugin is not installed
        }
    }
    if (ok) g_object_set(elements.front(), "location", file.c_str(), nullptr);
    // A decoder hands on each frame (26 ms of an mp3) as it comes, and every
    // buffer costs a trip through the chain and a wait at the sink. Handed
    // on in pieces of 100 ms, the same sound costs less than half the CPU.
    for (GstElement* element : elements)
        if (element && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "min-latency"))
            g_object_set(element, "min-latency", gint64(kDecodedPiece), nullptr);
    for (std::size_t i = 0; ok && i + 1 < elements.size(); ++i)
        ok = linkNowOrWhenShown(elements[i], elements[i + 1]);
    if (!ok && pipeline) {
        gst_object_unref(gst_object_ref_sink(pipeline));
        return nullptr;
    }
    return pipeline ? GST_ELEMENT(gst_object_ref_sink(pipeline)) : nullptr;
}

GstElement* GstMediaPlay::makePlaybin(const std::string& file) const {
    GError* uriError = nullptr;
    gchar* uri = gst_filename_to_uri(file.c_str(), &uriError);
    if (uriError) g_error_free(uriError);
    if (!uri) return nullptr;
    // playbin's own output stage converts and resamples; the null sinks
    // take any picture or text.
    gst::provideElements({"playbin", "audioconvert", "audioresample", "fakesink"});
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = playbin ? makeSink() : nullptr;
    if (!playbin || !sink) {
        g_free(uri);
        if (sink) gst_object_unref(gst_object_ref_sink(sink));
        if (playbin) gst_object_unref(gst_object_ref_sink(playbin));
        return nullptr;
    }
    gst_object_ref_sink(playbin);
    g_object_set(playbin, "uri", uri, "flags", kPlayFlagAudio, "audio-sink", sink, nullptr);
    // Even with video off, playbin probes the video outputs for a picture
    // or video stream it finds; some of them hang or crash without a
    // display. A null sink takes any such stream as it is.
    for (const char* property : {"video-sink", "text-sink"}) {
        if (GstElement* discard = gst_element_factory_make("fakesink", nullptr)) {
            g_object_set(discard, "sync", FALSE, nullptr);
            g_object_set(playbin, property, discard, nullptr);
        }
    }
    g_free(uri);
    return playbin;
}

bool GstMediaPlay::openWithPlaybin(const std::string& file) {
    teardown();
    pipeline_ = makePlaybin(file);
    return pipeline_ && preroll(/*checkAudioStreams=*/true);
}

// Reads the file up to its first sound, which is where a file that is not
// audio, or is broken, shows itself.
bool GstMediaPlay::preroll(bool checkAudioStreams) {
    bus_ = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus_, keepEosAndErrors, nullptr, nullptr);
    const GstStateChangeReturn started = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    bool ok = started == GST_STATE_CHANGE_SUCCESS || started == GST_STATE_CHANGE_NO_PREROLL ||
              (started == GST_STATE_CHANGE_ASYNC && settle(kOpenTimeout, /*failWhenStalled=*/true));
    if (ok) {
        drainBus();
        ok = !errorPosted_;
    }
    if (ok && checkAudioStreams) {
        gint audioStreams = 0;
        g_object_get(pipeline_, "n-audio", &audioStreams, nullptr);
        ok = audioStreams > 0;
    }
    return ok;
}

bool GstMediaPlay::openFile(const Text& path) {
    teardown();
    if (!gst::initGstreamer()) return false;

    const std::string file = utf8FromText(path);
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return false;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return false;

    bool ok = false;
    if (const std::vector<const char*> chain = gst::directChainFor(file); !chain.empty()) {
        pipeline_ = makeDirectPipeline(file, chain, !outputTakesEveryRate());
        ok = pipeline_ && preroll(/*checkAudioStreams=*/false);
        if (!ok) teardown();
    }
    if (!ok) {
        // With the plugins of the file's type when its first bytes tell
        // them, with every installed plugin when that is not enough.
        const std::vector<const char*> plugins = gst::playbinPluginsFor(file);
        if (plugins.empty() || !gst::providePlugins(plugins)) gst::provideEveryPlugin();
        ok = openWithPlaybin(file);
        if (!ok && !gst::everyPluginProvided()) {
            gst::provideEveryPlugin();
            ok = openWithPlaybin(file);
        }
        if (!pipeline_) return false;
    }

    // The length, known before returning. A raw ADTS stream has no header
    // that states it and the parser only estimates it from the bit rate, so
    // it is counted from the frames instead.
    std::int64_t length = 0;
    if (ok) {
        if (const auto adts = gst::scanAdtsFile(file)) {
            length = adts->milliseconds();
        } else {
            gint64 ns = 0;
            if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &ns) && ns > 0)
                length = toMs(ns);
        }
    }
    if (!ok || length <= 0) {
        teardown();
        return false;
    }
    length_ = std::int32_t(std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
    return true;
}

bool GstMediaPlay::closeFile() {
    const bool wasOpen = pipeline_ != nullptr;
    teardown();
    return wasOpen;
}

PlayState GstMediaPlay::playState() {
    pollBus();
    if (!pipeline_) return PlayState::NotOpen;
    switch (mode_) {
        case Mode::Playing: return PlayState::Playing;
        case Mode::Paused: return PlayState::Paused;
        case Mode::Stopped: return PlayState::Stopped;
    }
    return PlayState::NotOpen;
}

std::int32_t GstMediaPlay::lengthMs() {
    pollBus();
    return pipeline_ ? length_ : 0;
}

std::int32_t GstMediaPlay::positionMs() {
    pollBus();
    if (!pipeline_) return -1;
    if (atEnd_) return length_;
    return mode_ == Mode::Playing ? playingPosition() : held_;
}

bool GstMediaPlay::playFrom(std::int32_t from) {
    pollBus();
    if (!pipeline_) return false;
    if (from == -1) {
        if (atEnd_) return true;  // played to its end: nothing is left to play
        if (mode_ == Mode::Playing) return true;
        if (mustRestart_ && !restartAt(held_)) {
            stopAfterFailure();
            return false;
        }
    } else {
        const std::int32_t target = std::clamp(from, 0, length_);
        if (target == length_) {
            // Playing from the end ends at once.
            if (!mustRestart_ && !park()) {
                teardown();
                return false;
            }
            mode_ = Mode::Stopped;
            atEnd_ = true;
            held_ = length_;
            return true;
        }
        if (!(mustRestart_ ? restartAt(target) : seek(target))) {
            stopAfterFailure();
            return false;
        }
        atEnd_ = false;
        held_ = target;
    }
    mustRestart_ = false;
    if (!changeState(GST_STATE_PLAYING, kChangeTimeout)) {
        stopAfterFailure();
        return false;
    }
    mode_ = Mode::Playing;
    return true;
}

bool GstMediaPlay::pause() {
    pollBus();
    if (!pipeline_) return false;
    if (mode_ != Mode::Playing) return mode_ == Mode::Paused;
    playingPosition();
    if (!changeState(GST_STATE_PAUSED, kChangeTimeout)) {
        stopAfterFailure();
        return false;
    }
    pollBus();  // the file may have ended just before the pause
    if (!pipeline_ || mode_ != Mode::Playing) return false;
    playingPosition();  // where the sink really stopped
    mode_ = Mode::Paused;
    return true;
}

bool GstMediaPlay::stopAndRewind() {
    pollBus();
    if (!pipeline_) return false;
    if (!mustRestart_ && !park()) {
        teardown();
        return false;
    }
    mode_ = Mode::Stopped;
    atEnd_ = false;
    held_ = 0;
    if (!mustRestart_ && !seek(0)) stopAfterFailure();  // the next start builds it up again at 0
    return true;
}

}  // namespace

std::unique_ptr<MediaPlay> makeGstMediaPlay(const ControlSpec& spec) {
    return makeGstMediaPlay(spec, defaultAudioSink());
}

std::unique_ptr<MediaPlay> makeGstMediaPlay(const ControlSpec& spec,
                                            const std::string& sinkDescription) {
    gst::initGstreamer();
    return std::make_unique<GstMediaPlay>(spec, sinkDescription);
}

}  // namespace yy

// Windows Media Audio decoded by libavcodec, as a GStreamer audio decoder.
//
// The ASF demuxer hands on one packet of the stream per buffer, with the
// stream's header (version, rate, channels, block size, the codec's own
// data) in its caps. Each packet is decoded whole and its sound handed on
// interleaved in the decoder's own sample type, which audioconvert turns
// into what the output takes.
#include "backends/gst/wma_decoder.h"

#include "backends/posix/bound_function.h"

#include <dlfcn.h>
#include <gst/audio/gstaudiodecoder.h>
#include <gst/gst.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <cstring>
#include <mutex>

namespace yy::gst {
namespace {

// libavcodec and libavutil of the versions the program was built against,
// bound by name at the first stream: until a wma plays, none of FFmpeg is
// in the process.
#define YY_AV_STRING(x) #x
// Two macro levels are needed so that a version macro such as LIBAVCODEC_VERSION_MAJOR expands to
// its digits before # turns it into text, giving "lib" + name + ".so." + that number rather than
// the macro's name.
#define YY_AV_SONAME(name, version) "lib" name ".so." YY_AV_STRING(version)
// Each pointer takes its type from the header's own declaration through decltype, so a call made
// through the table is checked against the prototype the program was compiled with; every pointer
// stays null until av() binds it.
struct Av {
    decltype(&::avcodec_find_decoder) find_decoder = nullptr;
    decltype(&::avcodec_alloc_context3) alloc_context3 = nullptr;
    decltype(&::avcodec_open2) open2 = nullptr;
    decltype(&::avcodec_free_context) free_context = nullptr;
    decltype(&::avcodec_send_packet) send_packet = nullptr;
    decltype(&::avcodec_receive_frame) receive_frame = nullptr;
    decltype(&::avcodec_flush_buffers) flush_buffers = nullptr;
    decltype(&::av_packet_alloc) packet_alloc = nullptr;
    decltype(&::av_packet_free) packet_free = nullptr;
    decltype(&::av_frame_alloc) frame_alloc = nullptr;
    decltype(&::av_frame_free) frame_free = nullptr;
    decltype(&::av_mallocz) mallocz = nullptr;
    decltype(&::av_channel_layout_default) channel_layout_default = nullptr;
};

// Null when either library is missing: no wma can be decoded then.
const Av* av() {
    // The static is initialised once, on the first call, even with several threads, so the
    // libraries are opened at most once; a failure is kept as null as well, and later calls return
    // null without trying again.
    static const Av* bound = [] {
        static Av a;
        // RTLD_LOCAL keeps the library's symbols out of the global namespace, and RTLD_NOW
        // resolves them all at once; libavutil is opened only when libavcodec opened.
        void* codec = ::dlopen(YY_AV_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
        void* util = codec ? ::dlopen(YY_AV_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!codec || !util) return static_cast<const Av*>(nullptr);
        // The && chain stops at the first symbol that is not found, so a partly bound table is
        // never handed out: the result is null unless all thirteen were found.
        const bool all = posix::bindFunction(codec, a.find_decoder, "avcodec_find_decoder") &&
                         posix::bindFunction(codec, a.alloc_context3, "avcodec_alloc_context3") &&
                         posix::bindFunction(codec, a.open2, "avcodec_open2") &&
                         posix::bindFunction(codec, a.free_context, "avcodec_free_context") &&
                         posix::bindFunction(codec, a.send_packet, "avcodec_send_packet") &&
                         posix::bindFunction(codec, a.receive_frame, "avcodec_receive_frame") &&
                         posix::bindFunction(codec, a.flush_buffers, "avcodec_flush_buffers") &&
                         posix::bindFunction(codec, a.packet_alloc, "av_packet_alloc") &&
                         posix::bindFunction(codec, a.packet_free, "av_packet_free") &&
                         posix::bindFunction(util, a.frame_alloc, "av_frame_alloc") &&
                         posix::bindFunction(util, a.frame_free, "av_frame_free") &&
                         posix::bindFunction(util, a.mallocz, "av_mallocz") &&
                         posix::bindFunction(util, a.channel_layout_default, "av_channel_layout_default");
        // The table is a function-local static, so the pointer returned stays valid for the life
        // of the process.
        return all ? static_cast<const Av*>(&a) : nullptr;
    }();
    return bound;
}

// The WMA versions as the ASF demuxer names them (1, 2, 3 for Pro, 4 for
// Lossless) and libavcodec's decoder for each.
AVCodecID codecOf(int version) {
    // Any other version, including 0 when the caps carry none, gives AV_CODEC_ID_NONE, and
    // setFormat refuses the stream when no decoder is found for it.
    switch (version) {
        case 1: return AV_CODEC_ID_WMAV1;
        case 2: return AV_CODEC_ID_WMAV2;
        case 3: return AV_CODEC_ID_WMAPRO;
        case 4: return AV_CODEC_ID_WMALOSSLESS;
        default: return AV_CODEC_ID_NONE;
    }
}

// GStreamer's raw format for the samples of a decoded frame, and whether
// libavcodec keeps each channel in a plane of its own.
struct SampleType {
    // UNKNOWN is how interleaved() learns that a frame's sample type cannot be handed on.
    GstAudioFormat format = GST_AUDIO_FORMAT_UNKNOWN;
    bool planar = false;
};

// Only float, 16-bit and 32-bit integer samples, packed or planar, are recognised; any other
// sample type falls to the default and its frames are refused.
SampleType sampleTypeOf(int avFormat) {
    switch (avFormat) {
        case AV_SAMPLE_FMT_FLTP: return {GST_AUDIO_FORMAT_F32, true};
        case AV_SAMPLE_FMT_FLT: return {GST_AUDIO_FORMAT_F32, false};
        case AV_SAMPLE_FMT_S16P: return {GST_AUDIO_FORMAT_S16, true};
        case AV_SAMPLE_FMT_S16: return {GST_AUDIO_FORMAT_S16, false};
        case AV_SAMPLE_FMT_S32P: return {GST_AUDIO_FORMAT_S32, true};
        case AV_SAMPLE_FMT_S32: return {GST_AUDIO_FORMAT_S32, false};
        default: return {};
    }
}

// Matches the channel range of the output template and sizes the positions array in interleaved().
constexpr int kMaxChannels = 8;

// The parent instance must come first, because self() and the GType casts treat a pointer to the
// decoder and a pointer to this struct as the same address; format, rate and channels start
// unknown and zero so that the first frame always sets the output format.
struct WmaDec {
    GstAudioDecoder parent;
    AVCodecContext* context;
    AVPacket* packet;
    AVFrame* frame;
    GstAudioFormat format;  // of what was last handed on
    int rate;
    int channels;
};

struct WmaDecClass {
    GstAudioDecoderClass parent;
};

WmaDec* self(GstAudioDecoder* decoder) { return reinterpret_cast<WmaDec*>(decoder); }

// Can be called any number of times: stop, setFormat and finalize all call it, and it always
// leaves every field reset.
void closeCodec(WmaDec* dec) {
    // Only a decoder that opened a stream has bound the library.
    const bool open = dec->context || dec->packet || dec->frame;
    // The free functions take the address of each pointer and set it to null themselves.
    if (const Av* lib = open ? av() : nullptr) {
        if (dec->context) lib->free_context(&dec->context);
        if (dec->packet) lib->packet_free(&dec->packet);
        if (dec->frame) lib->frame_free(&dec->frame);
    }
    dec->context = nullptr;
    dec->packet = nullptr;
    dec->frame = nullptr;
    // Resetting the recorded output format makes interleaved() negotiate it again for the next
    // stream.
    dec->format = GST_AUDIO_FORMAT_UNKNOWN;
    dec->rate = dec->channels = 0;
}

gboolean stop(GstAudioDecoder* decoder) {
    closeCodec(self(decoder));
    return TRUE;
}

// Called whenever new caps arrive, so each new stream header throws away the previous codec and
// opens a fresh one. A field missing from the caps leaves its variable at 0.
gboolean setFormat(GstAudioDecoder* decoder, GstCaps* caps) {
    WmaDec* dec = self(decoder);
    closeCodec(dec);
    const Av* lib = av();
    if (!lib) {
        // The element error reaches the pipeline's bus, where the player's wait for preroll stops
        // at the first error.
        GST_ELEMENT_ERROR(decoder, LIBRARY, INIT, ("libavcodec is not installed"), (nullptr));
        return FALSE;
    }
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    int version = 0, rate = 0, channels = 0, bitrate = 0, blockAlign = 0, depth = 0;
    gst_structure_get_int(s, "wmaversion", &version);
    gst_structure_get_int(s, "rate", &rate);
    gst_structure_get_int(s, "channels", &channels);
    gst_structure_get_int(s, "bitrate", &bitrate);
    gst_structure_get_int(s, "block_align", &blockAlign);
    gst_structure_get_int(s, "depth", &depth);
    const AVCodec* codec = lib->find_decoder(codecOf(version));
    // A zero rate or channel count, more than eight channels, or an unknown version refuses the
    // caps without posting an error.
    if (!codec || rate <= 0 || channels <= 0 || channels > kMaxChannels) return FALSE;

    dec->context = lib->alloc_context3(codec);
    dec->packet = lib->packet_alloc();
    dec->frame = lib->frame_alloc();
    // A partial allocation is released by closeCodec, which frees whichever of the three exist.
    if (!dec->context || !dec->packet || !dec->frame) {
        closeCodec(dec);
        return FALSE;
    }
    AVCodecContext* c = dec->context;
    c->sample_rate = rate;
    // The layout is libavcodec's default for the channel count, since the caps give only the
    // count.
    lib->channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = bitrate;
    c->block_align = blockAlign;
    c->bits_per_coded_sample = depth;
    // codec_data is optional; without it the codec is opened with no extradata.
    if (const GValue* data = gst_structure_get_value(s, "codec_data"); data && GST_VALUE_HOLDS_BUFFER(data)) {
        GstBuffer* buffer = gst_value_get_buffer(data);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // libavcodec reads a little past the end with its bit reader.
            c->extradata = static_cast<uint8_t*>(lib->mallocz(map.size + AV_INPUT_BUFFER_PADDING_SIZE));
            if (c->extradata) {
                std::memcpy(c->extradata, map.data, map.size);
                c->extradata_size = int(map.size);
            }
            gst_buffer_unmap(buffer, &map);
        }
    }
    if (lib->open2(c, codec, nullptr) < 0) {
        closeCodec(dec);
        return FALSE;
    }
    return TRUE;
}

// Where each channel of a layout sounds, in the layout's order; all
// unplaced when the layout names a speaker GStreamer has no place for.
void placeChannels(const AVChannelLayout& layout, GstAudioChannelPosition* positions) {
    const int channels = layout.nb_channels;
    if (channels == 1) {
        positions[0] = GST_AUDIO_CHANNEL_POSITION_MONO;
        return;
    }
    // libavcodec's speaker bits, lowest first, as WAVE files order them.
    static constexpr GstAudioChannelPosition kBySpeakerBit[] = {
        GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT,   GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT,
        GST_AUDIO_CHANNEL_POSITION_FRONT_CENTER, GST_AUDIO_CHANNEL_POSITION_LFE1,
        GST_AUDIO_CHANNEL_POSITION_REAR_LEFT,    GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT,
        GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER, GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER,
        GST_AUDIO_CHANNEL_POSITION_REAR_CENTER,  GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT,
        GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT,
    };
    constexpr int kKnown = int(sizeof kBySpeakerBit / sizeof kBySpeakerBit[0]);
    // The mask counts as native only when it uses none of the bits above the eleven known ones and
    // has exactly one bit per channel; for example, mask 0x3F with six channels gives front left,
    // front right, front centre, LFE, rear left, rear right.
    const bool native = layout.order == AV_CHANNEL_ORDER_NATIVE && layout.u.mask < (1ULL << kKnown) &&
                        __builtin_popcountll(layout.u.mask) == channels;
    if (!native && channels == 2) {  // a stereo file that names no speakers
        positions[0] = GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT;
        positions[1] = GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT;
        return;
    }
    int i = 0;
    // Set bits are taken in ascending order, which is also the order of the channels in the frame,
    // so position i describes channel i.
    for (int bit = 0; bit < kKnown && native; ++bit)
        if (layout.u.mask & (1ULL << bit)) positions[i++] = kBySpeakerBit[bit];
    // For a native layout the loop starts at the channel count and writes nothing; otherwise every
    // channel is left unplaced.
    for (i = native ? channels : 0; i < channels; ++i) positions[i] = GST_AUDIO_CHANNEL_POSITION_NONE;
}

// The frame's sound, interleaved, in a buffer of its own; null when the
// frame holds a sample type or layout this element does not hand on.
GstBuffer* interleaved(WmaDec* dec, const AVFrame* frame) {
    const SampleType type = sampleTypeOf(frame->format);
    const int channels = frame->ch_layout.nb_channels;
    if (type.format == GST_AUDIO_FORMAT_UNKNOWN || channels <= 0 || channels > kMaxChannels || frame->nb_samples < 0)
        return nullptr;
    // The output format is negotiated again only when sample type, rate or channel count differ
    // from the previous frame's.
    if (type.format != dec->format || frame->sample_rate != dec->rate || channels != dec->channels) {
        GstAudioInfo info;
        gst_audio_info_init(&info);
        GstAudioChannelPosition positions[kMaxChannels];
        placeChannels(frame->ch_layout, positions);
        gst_audio_info_set_format(&info, type.format, frame->sample_rate, channels, positions);
        // A refused format makes the caller return GST_FLOW_NOT_NEGOTIATED.
        if (!gst_audio_decoder_set_output_format(&dec->parent, &info)) return nullptr;
        dec->format = type.format;
        dec->rate = frame->sample_rate;
        dec->channels = channels;
    }
    // S16 samples take 2 bytes, F32 and S32 take 4.
    const std::size_t width = type.format == GST_AUDIO_FORMAT_S16 ? 2 : 4;
    const std::size_t samples = std::size_t(frame->nb_samples);
    // For example, 1024 stereo float samples come to 1024 × 2 × 4 = 8192 bytes.
    const std::size_t size = samples * std::size_t(channels) * width;
    GstBuffer* out = gst_buffer_new_allocate(nullptr, size, nullptr);
    if (!out) return nullptr;
    GstMapInfo map;
    if (!gst_buffer_map(out, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(out);
        return nullptr;
    }
    if (!type.planar) {
        // A packed frame already holds its channels interleaved in the first plane, so it is
        // copied whole.
        std::memcpy(map.data, frame->extended_data[0], size);
    } else {
        // Each channel's samples go to byte offset ch × width, one every width × channels bytes:
        // in stereo S16 the left samples land at bytes 0, 4, 8 and the right ones at 2, 6, 10.
        for (int ch = 0; ch < channels; ++ch) {
            const uint8_t* from = frame->extended_data[ch];
            uint8_t* to = map.data + std::size_t(ch) * width;
            for (std::size_t i = 0; i < samples; ++i, from += width, to += width * std::size_t(channels))
                std::memcpy(to, from, width);
        }
    }
    gst_buffer_unmap(out, &map);
    return out;
}

// Each input buffer is one packet: it is sent to the codec, every frame the codec then yields is
// drained and joined into one output buffer, and that buffer is finished as one frame.
GstFlowReturn handleFrame(GstAudioDecoder* decoder, GstBuffer* input) {
    WmaDec* dec = self(decoder);
    const Av* lib = av();
    if (!input) return GST_FLOW_OK;  // nothing is held back between packets
    // Without a context, either no caps have been accepted or the codec failed to open.
    if (!dec->context || !lib) return GST_FLOW_NOT_NEGOTIATED;

    GstMapInfo map;
    if (!gst_buffer_map(input, &map, GST_MAP_READ)) return GST_FLOW_ERROR;
    // The packet borrows the mapped bytes only for the send call; data and size are cleared
    // afterwards, so the packet keeps no pointer into the GStreamer buffer.
    dec->packet->data = map.data;
    dec->packet->size = int(map.size);
    const int sent = lib->send_packet(dec->context, dec->packet);
    gst_buffer_unmap(input, &map);
    dec->packet->data = nullptr;
    dec->packet->size = 0;

    GstBuffer* out = nullptr;
    bool broken = sent < 0;
    while (!broken) {
        const int got = lib->receive_frame(dec->context, dec->frame);
        // EAGAIN means the codec wants another packet and EOF that it has nothing more; neither
        // counts as a fault.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) break;
        if (got < 0) {
            broken = true;
            break;
        }
        // A frame that cannot be handed on drops the sound already gathered from this packet.
        GstBuffer* piece = interleaved(dec, dec->frame);
        if (!piece) {
            if (out) gst_buffer_unref(out);
            return GST_FLOW_NOT_NEGOTIATED;
        }
        // gst_buffer_append takes ownership of both buffers and returns the joined one.
        out = out ? gst_buffer_append(out, piece) : piece;
    }
    // When no frame was decoded, out is null, and the packet is still counted as consumed, with no
    // sound.
    GstFlowReturn result = gst_audio_decoder_finish_frame(decoder, out, 1);
    if (broken) {
        // A damaged packet is skipped, as long as not too many are.
        GST_AUDIO_DECODER_ERROR(decoder, 1, STREAM, DECODE, (nullptr), ("a packet could not be decoded"), result);
    }
    return result;
}

// After a flush, such as the one a seek causes, the codec's internal state is dropped so that no
// sound from the old position follows.
void flush(GstAudioDecoder* decoder, gboolean) {
    WmaDec* dec = self(decoder);
    if (dec->context && av()) av()->flush_buffers(dec->context);
}

// The input takes WMA versions 1 to 4, as codecOf() does; the output lists the three sample types
// sampleTypeOf() can produce, in native byte order and always interleaved.
void initClass(gpointer klass, gpointer) {
    static GstStaticPadTemplate input = GST_STATIC_PAD_TEMPLATE(
        "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-wma, wmaversion = (int) [ 1, 4 ]"));
    static GstStaticPadTemplate output = GST_STATIC_PAD_TEMPLATE(
        "src", GST_PAD_SRC, GST_PAD_ALWAYS,
        GST_STATIC_CAPS("audio/x-raw, format = (string) { " GST_AUDIO_NE(F32) ", " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(
            S32) " }, layout = (string) interleaved, rate = (int) [ 1, MAX ], channels = (int) [ 1, 8 ]"));
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &input);
    gst_element_class_add_static_pad_template(element, &output);
    gst_element_class_set_static_metadata(element, "WMA decoder", "Codec/Decoder/Audio",
                                          "Windows Media Audio through libavcodec", "youyou-music");
    GstAudioDecoderClass* audio = GST_AUDIO_DECODER_CLASS(klass);
    audio->stop = stop;
    audio->set_format = setFormat;
    audio->handle_frame = handleFrame;
    audio->flush = flush;
}

void initInstance(GTypeInstance* instance, gpointer) {
    WmaDec* dec = reinterpret_cast<WmaDec*>(instance);
    dec->context = nullptr;
    dec->packet = nullptr;
    dec->frame = nullptr;
    dec->format = GST_AUDIO_FORMAT_UNKNOWN;
    dec->rate = dec->channels = 0;
    // With needs_format set, the base class refuses data that arrives before caps have been
    // accepted by setFormat.
    gst_audio_decoder_set_needs_format(&dec->parent, TRUE);
    gst_audio_decoder_set_use_default_pad_acceptcaps(&dec->parent, TRUE);
}

// Frees a codec that stop() never released before chaining to the parent's finalize.
void finalize(GObject* object) {
    closeCodec(reinterpret_cast<WmaDec*>(object));
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

// GTypeInfo takes a single class initialiser, so this one sets finalize and then runs initClass.
void initClassWithFinalize(gpointer klass, gpointer data) {
    G_OBJECT_CLASS(klass)->finalize = finalize;
    initClass(klass, data);
}

GType wmaDecType() {
    static GType type = [] {
        // The fields in order: class size, no base init or finalize, class init, no class finalize
        // or data, instance size, no preallocation, instance init, no value table.
        const GTypeInfo info = {sizeof(WmaDecClass), nullptr, nullptr, initClassWithFinalize, nullptr, nullptr,
                                sizeof(WmaDec), 0, initInstance, nullptr};
        return g_type_register_static(GST_TYPE_AUDIO_DECODER, "YyWmaDec", &info, GTypeFlags(0));
    }();
    return type;
}

}  // namespace

// Registers the element under kWmaDecoder with no plugin and GST_RANK_NONE, so automatic decoder
// selection never picks it and only a chain that makes it by name uses it; call_once keeps the
// first result, and a failed registration is not tried again.
bool registerWmaDecoder() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = gst_element_register(nullptr, kWmaDecoder, GST_RANK_NONE, wmaDecType()); });
    return ok;
}

}  // namespace yy::gst

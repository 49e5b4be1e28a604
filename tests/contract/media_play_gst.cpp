// The GStreamer player under the media player's contract, on small files
// generated at test time, playing into a null sink that consumes the sound
// in real time: the waits are real but short, their bounds generous.
#include <chrono>
#include <thread>

#include "backends/gst/gst_media_play.h"
#include "platform/encoding.h"
#include "tests/contract/media_play_contract.h"
#include "tests/media/sample_files.h"

namespace yy::contract {
namespace {

class GstTarget final : public MediaPlayTarget {
public:
    std::unique_ptr<MediaPlay> make() override {
        ControlSpec spec;
        spec.kind = ControlKind::MediaPlay;
        return makeGstMediaPlay(spec, "fakesink sync=true");
    }
    Text sample(const std::string& name) override { return textFromUtf8(test::samplePath(name)); }
    std::int64_t nowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void elapse(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

YY_MEDIA_PLAY_CONTRACT(Gst, [] { return std::make_unique<GstTarget>(); });

}  // namespace yy::contract

// The simulated player under the media player's contract: scripted files
// on a virtual clock.
#include <map>

#include "platform/encoding.h"
#include "tests/contract/media_play_contract.h"
#include "tests/sim/sim_platform.h"

namespace yy::contract {
namespace {

class SimTarget final : public MediaPlayTarget {
public:
    SimTarget() {
        // Lengths of the kind real decoders report for these files (lossy
        // ones a frame or two longer); the broken samples are files the
        // library cannot open, the missing ones files it does not know.
        const std::map<std::string, int> lengths{
            {"sine.wav", 1500}, {"sine.mp3", 1527}, {"sine.wma", 1532}, {"sine.aac", 1509},
            {"half.wav", 750},  {"half.mp3", 760},  {"half.wma", 771},  {"half.aac", 752},
            {reinterpret_cast<const char*>(u8"测试 歌曲.mp3"), 1527}};
        for (const auto& [name, length] : lengths) library.add(sample(name), length);
        for (const char* name : {"folder.mp3", "empty.mp3", "random.mp3", "text.wav", "picture.mp3", "header.wma"})
            library.addBroken(sample(name));
    }
    std::unique_ptr<MediaPlay> make() override {
        ControlSpec spec;
        spec.kind = ControlKind::MediaPlay;
        return std::make_unique<sim::SimMediaPlay>(spec, clock, library);
    }
    Text sample(const std::string& name) override { return textFromUtf8("/music/" + name); }
    std::int64_t nowMs() override { return clock.nowMs(); }
    void elapse(int ms) override { clock.advance(ms); }

private:
    sim::VirtualClock clock;
    sim::MediaLibrary library;
};

}  // namespace

YY_MEDIA_PLAY_CONTRACT(Sim, [] { return std::make_unique<SimTarget>(); });

}  // namespace yy::contract

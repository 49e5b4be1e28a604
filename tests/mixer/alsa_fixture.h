#pragma once
// Control devices of our own for the ALSA mixer's tests: the fake_ctl_plugin
// module keeps each device's values in a file in a temporary folder, and a
// generated configuration (ALSA_CONFIG_PATH, the whole of libasound's
// configuration) names the devices. The machine's own mixer is never
// opened. Also the user-interface loop cut down to what the mixer uses.
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/support/temp_folder.h"

namespace yy::test {

// It polls the watched descriptors and runs the callbacks of readable ones.
class PollLoop : public EventLoop {
public:
    WatchId watchReadable(int fd, std::function<void()> onReadable) override {
        watches_[next_] = {fd, std::move(onReadable)};
        return next_++;
    }
    void unwatch(WatchId id) override { watches_.erase(id); }
    std::size_t watchCount() const { return watches_.size(); }

    // Waits up to timeoutMs; true when some callback ran.
    bool runOnce(int timeoutMs) {
        std::vector<pollfd> fds;
        std::vector<WatchId> ids;
        for (const auto& [id, w] : watches_) {
            fds.push_back({w.fd, POLLIN, 0});
            ids.push_back(id);
        }
        if (fds.empty() || ::poll(fds.data(), fds.size(), timeoutMs) <= 0) return false;
        bool ran = false;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            auto it = watches_.find(ids[i]);
            if (!fds[i].revents || it == watches_.end()) continue;
            auto callback = it->second.onReadable;  // it may unwatch itself
            callback();
            ran = true;
        }
        return ran;
    }
    // Runs until nothing is readable any more.
    void drain() {
        for (int i = 0; i < 100 && runOnce(0); ++i) {
        }
    }

private:
    struct Watch {
        int fd;
        std::function<void()> onReadable;
    };
    std::map<WatchId, Watch> watches_;
    WatchId next_ = 1;
};

// The devices, made once per test program:
//   yyfake     "PCM" (0..255, stereo, with a switch), starts at 200/200, on
//   yyfake87   "PCM" on a 0..87 scale, starts at 10/10, on
//   masterpcm  "Master" and "PCM";  master  "Headphone" and "Master"
//   other      "Headphone" and "Speaker";  noswitch  "PCM" without a switch
//   nocard     a hardware card that is not there
class FakeAlsaDevices {
public:
    static FakeAlsaDevices& instance() {
        static FakeAlsaDevices devices;
        return devices;
    }

    // Every device back to its starting values.
    void reset() {
        for (const char* name : {"pcm", "pcm87", "masterpcm", "master", "other", "noswitch"})
            std::filesystem::remove(folder_ / name);
        writeState("pcm", "PCM 200 200 1 1\n");
        writeState("pcm87", "PCM 10 10 1 1\n");
    }

    // Replaces a device's values as another process would ("<name> <left>
    // <right> <left switch> <right switch>" per element): written beside
    // and renamed over, so the device never reads half a file.
    void writeState(const char* name, const std::string& text) {
        const auto temp = folder_ / (std::string(name) + ".writing");
        std::ofstream(temp) << text;
        std::filesystem::rename(temp, folder_ / name);
    }

private:
    FakeAlsaDevices() : temp_("yy-alsa-mixer"), folder_(temp_.path()) {
        const auto config = folder_ / "asound.conf";
        std::ofstream out(config);
        auto state = [this](const char* name) { return "\"" + (folder_ / name).string() + "\""; };
        out << "ctl_type.yyfake { lib \"" << YY_FAKE_CTL_PLUGIN << "\" }\n"
            << "ctl.yyfake { type yyfake file " << state("pcm") << " }\n"
            << "ctl.yyfake87 { type yyfake file " << state("pcm87") << " max 87 }\n"
            << "ctl.masterpcm { type yyfake file " << state("masterpcm") << " names \"Master PCM\" }\n"
            << "ctl.master { type yyfake file " << state("master") << " names \"Headphone Master\" }\n"
            << "ctl.other { type yyfake file " << state("other") << " names \"Headphone Speaker\" }\n"
            << "ctl.noswitch { type yyfake file " << state("noswitch") << " switches 0 }\n"
            << "ctl.nocard { type hw card 31 }\n";
        out.close();
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }

    TempFolder temp_;
    std::filesystem::path folder_;
};

}  // namespace yy::test

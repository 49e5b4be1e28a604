#include "backends/win32/mci_media_play.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "backends/win32/system_function.h"
#include "backends/win32/win32_text.h"

namespace yy::win32 {

namespace {

class MciMediaPlay : public MediaPlay {
public:
    explicit MciMediaPlay(const ControlSpec& spec) : MediaPlay(spec) {
        static int instances = 0;
        alias_ = "yymedia" + std::to_string(++instances);
    }
    ~MciMediaPlay() override { closeFile(); }

    bool openFile(const Text& path) override {
        closeFile();
        if (!send("open \"" + path + "\" type mpegvideo alias " + alias_)) return false;
        open_ = true;
        if (!send("set " + alias_ + " time format milliseconds")) {
            closeFile();
            return false;
        }
        length_ = statusNumber("length");
        ended_ = false;
        // Nothing to play: the system's framework opens some files that hold
        // no sound at all (a picture opens as a still video where a display
        // is at hand), with no length.
        if (length_ <= 0) {
            closeFile();
            return false;
        }
        return true;
    }

    bool closeFile() override {
        if (!open_) return false;
        open_ = false;
        playing_ = false;
        ended_ = false;
        length_ = 0;
        return send("close " + alias_);
    }

    PlayState playState() override {
        if (!open_) return PlayState::NotOpen;
        std::string mode;
        if (!status("mode", mode)) return PlayState::NotOpen;
        if (mode == "playing" || mode == "seeking") return PlayState::Playing;
        if (mode == "paused") return PlayState::Paused;
        if (mode == "stopped") {
            // A file we started that stops by itself has reached its end.
            if (playing_) {
                playing_ = false;
                ended_ = true;
            }
            return PlayState::Stopped;
        }
        return PlayState::NotOpen;
    }

    std::int32_t lengthMs() override { return open_ ? length_ : 0; }

    std::int32_t positionMs() override {
        if (!open_) return -1;
        playState();  // notices the end
        if (ended_) return length_;
        std::int32_t position = statusNumber("position");
        return position < 0 ? 0 : position > length_ ? length_ : position;
    }

    bool playFrom(std::int32_t positionMs) override {
        if (!open_) return false;
        if (positionMs < 0) {
            // Played to its end: play from the current position means from
            // the end, which plays nothing and ends again.
            playState();  // notices the end
            if (ended_) return true;
            // Otherwise from where it stands, named: after a pause a bare
            // "play" goes on from the pause on some systems but from where
            // the last "play from" started on others (Wine).
            positionMs = statusNumber("position");
        }
        if (positionMs >= length_) {
            // At or past the end: nothing left to play, as after playing to
            // the end (the device would run on for a moment first).
            send("stop " + alias_);
            playing_ = false;
            ended_ = true;
            return true;
        }
        const std::string command = "play " + alias_ + " from " + std::to_string(positionMs);
        if (ended_) {
            // The device has run to its end; it starts again only from a
            // fresh stop.
            send("stop " + alias_);
        }
        ended_ = false;
        playing_ = send(command);
        return playing_;
    }

    bool pause() override {
        if (!open_) return false;
        playing_ = false;
        return send("pause " + alias_);
    }

    bool stopAndRewind() override {
        if (!open_) return false;
        playing_ = false;
        ended_ = false;
        bool stopped = send("stop " + alias_);
        return send("seek " + alias_ + " to start") && stopped;
    }

private:
    // Wide, so that a file's name reaches the device whole whatever it holds.
    bool send(const Text& command, std::string* answer = nullptr) {
        wchar_t buffer[128] = {};
        static auto* const sendString = systemFunction<decltype(::mciSendStringW)>("winmm.dll", "mciSendStringW");
        const std::wstring wide = wideFromText(command);
        MCIERROR error = sendString ? sendString(wide.c_str(), buffer, UINT(std::size(buffer)), nullptr) : MCIERR_INTERNAL;
        if (answer) *answer = textFromWide(buffer);
        return error == 0;
    }

    bool status(const char* item, std::string& answer) { return send("status " + alias_ + " " + item, &answer); }

    std::int32_t statusNumber(const char* item) {
        std::string answer;
        if (!status(item, answer) || answer.empty()) return 0;
        return std::int32_t(std::strtol(answer.c_str(), nullptr, 10));
    }

    std::string alias_;
    bool open_ = false;
    bool playing_ = false;  // started by us and not yet seen to stop
    bool ended_ = false;    // played to its end
    std::int32_t length_ = 0;
};

}  // namespace

std::unique_ptr<MediaPlay> makeMciMediaPlay(const ControlSpec& spec) { return std::make_unique<MciMediaPlay>(spec); }

}  // namespace yy::win32

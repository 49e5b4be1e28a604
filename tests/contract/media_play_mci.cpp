// The MCI player under the media player's contract, run under Wine on small
// files: the tones of the four types are made with ffmpeg at build time
// (tests/win32/CMakeLists.txt), the rest is made from them here, in a folder
// with a Chinese name. Wine plays into the null sound device in real time:
// the waits are real but short, their bounds generous.
#include <windows.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "backends/win32/mci_media_play.h"
#include "platform/encoding.h"
#include "tests/contract/media_play_contract.h"
#include "tests/win32/win32_temp.h"

namespace yy::contract {
namespace {

// The build machine's folder of tones, as Wine sees it.
Text toneFolder() {
    Text path = "Z:" YY_MEDIA_DIR;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string bytesOf(const Text& file) {
    std::string bytes;
    HANDLE h = ::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char buffer[65536];
    DWORD n = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
    ::CloseHandle(h);
    return bytes;
}

bool writeBytes(const Text& file, const std::string& bytes) {
    HANDLE h = ::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = bytes.empty() || (::WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                                      written == bytes.size());
    ::CloseHandle(h);
    return ok;
}

std::string extensionOf(const std::string& name) { return name.substr(name.rfind('.')); }

// The samples of tests/media/sample_files.h, made once per test program.
class Samples {
public:
    Samples() {
        const Text tones = toneFolder();
        for (const char* type : {".wav", ".mp3", ".wma", ".aac"}) {
            const std::string whole = bytesOf(tones + "\\sine" + type);
            ok_ = ok_ && !whole.empty() && writeBytes(path("sine" + std::string(type)), whole);
            ok_ = ok_ && writeBytes(path("half" + std::string(type)), whole.substr(0, whole.size() / 2));
        }
        ok_ = ok_ && writeBytes(path("header.wma"), bytesOf(path("sine.wma")).substr(0, 100));
        std::mt19937 random(20240601);
        std::string noise(32 * 1024, '\0');
        for (char& c : noise) c = char(random() & 0xFF);
        ok_ = ok_ && writeBytes(path("random.mp3"), noise);
        ok_ = ok_ && writeBytes(path("text.wav"), "这不是声音 - this is not a sound file\n");
        ok_ = ok_ && writeBytes(path("picture.mp3"), bytesOf(tones + "\\picture.png"));
        ok_ = ok_ && writeBytes(path("empty.mp3"), "");
        ok_ = ok_ && ::CreateDirectoryA(path("folder.mp3").c_str(), nullptr);
    }

    // The path of a named sample (UTF-8 name) in code page 936; a name not
    // made above is a copy of the tone of its type, made on first use.
    Text place(const std::string& name) {
        const Text file = path(name);
        if (name.rfind("missing.", 0) != 0 && ::GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const std::string tone = bytesOf(path("sine" + extensionOf(name)));
            if (!tone.empty()) writeBytes(file, tone);
        }
        return file;
    }
    bool ok() const { return ok_ && !folder_.text().empty(); }

private:
    Text path(const std::string& name) const { return folder_.text() + "\\" + textFromUtf8(name); }

    testing::Win32TempFolder folder_;
    bool ok_ = true;
};

Samples& samples() {
    static Samples made;
    return made;
}

class MciTarget final : public MediaPlayTarget {
public:
    MciTarget() { EXPECT_TRUE(samples().ok()) << "the sample files could not be made"; }
    std::unique_ptr<MediaPlay> make() override {
        ControlSpec spec;
        spec.kind = ControlKind::MediaPlay;
        return win32::makeMciMediaPlay(spec);
    }
    Text sample(const std::string& name) override { return samples().place(name); }
    std::int64_t nowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void elapse(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Windows' own media framework finds no stream in bytes without any
    // structure and refuses the file; Wine's, over GStreamer, builds a graph
    // for it anyway: the file opens with a length estimated from its size
    // (6.5 s for these 32 KiB) and ends as soon as it is played. Nothing the
    // MCI device answers tells it from a sound file before it plays.
    const char* cannotRefuse(const std::string& file) override {
        return file == "random.mp3" ? "under Wine, MCI opens bytes without any structure as MPEG audio" : nullptr;
    }
};

}  // namespace

YY_MEDIA_PLAY_CONTRACT(Mci, [] { return std::make_unique<MciTarget>(); });

}  // namespace yy::contract

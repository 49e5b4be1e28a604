/*
 * Builds the sample files for the media tests on demand, each once per process, in one temporary
 * folder. samplePath returns an existing file unchanged; otherwise it picks a recipe from the
 * name's prefix or whole name. Derived samples call samplePath recursively for the matching sine
 * tone, so that tone is always made first. makeTone runs ffmpeg through the shell, and
 * commandOutput runs any shell command through a pipe. Failures are non-fatal gtest expectations,
 * so a path is always returned.
 */
#include "sample_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/support/temp_folder.h"

namespace yy::test {
namespace {

namespace fs = std::filesystem;

// The samples' folder, made on first use and removed when the process ends.
const std::string& dir() {
    // Function-local statics: the folder is made on the first call, and every later call returns
    // the same string.
    static const TempFolder folder("yy-media");
    static const std::string path = folder.path().string();
    return path;
}

// Single quotes let the shell pass paths with spaces or non-ASCII names, such as "测试 歌曲.mp3", to
// ffmpeg as one argument.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool makeTone(const std::string& out) {
    const std::string ext = fs::path(out).extension().string();
    // 16-bit PCM is used for ".wav" and for any extension not matched below.
    std::string codec = "-c:a pcm_s16le";
    if (ext == ".mp3") codec = "-c:a libmp3lame -b:a 128k";
    if (ext == ".wma") codec = "-c:a wmav2 -b:a 128k";
    // A bare ".aac" file needs the ADTS stream format to be named explicitly.
    if (ext == ".aac") codec = "-c:a aac -b:a 128k -f adts";
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi "
        "-i sine=frequency=440:duration=1.5:sample_rate=44100 " +
        codec + " " + quoted(out) + " >/dev/null 2>&1";
    // The size is only checked when ffmpeg exits with status 0.
    return std::system(command.c_str()) == 0 && fs::file_size(out) > 0;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // this returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

std::string sampleDir() { return dir(); }

std::string commandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // A nonzero exit status throws away whatever was printed, so callers see "" for any
        // failure.
        if (pclose(pipe) != 0) out.clear();
    }
    return out;
}

std::string samplePath(const std::string& name) {
    EXPECT_FALSE(dir().empty()) << "no temporary folder";
    const std::string path = dir() + "/" + name;
    std::error_code error;
    // Names starting with "missing." are never created, and existing files are reused rather than
    // rebuilt.
    if (name.rfind("missing.", 0) == 0 || fs::exists(path, error)) return path;

    // Static, so ffmpeg's presence is probed only once per process.
    static const bool haveFfmpeg = std::system("ffmpeg -version >/dev/null 2>&1") == 0;
    if (name.rfind("sine.", 0) == 0) {
        EXPECT_TRUE(haveFfmpeg) << "ffmpeg is needed to make the sample files";
        EXPECT_TRUE(makeTone(path)) << "could not make " << name;
    } else if (name.rfind("half.", 0) == 0) {
        const std::string whole = samplePath("sine" + fs::path(name).extension().string());
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Integer halving: a 1001-byte tone gives a 500-byte file.
        writeBytes(path, bytes.substr(0, bytes.size() / 2));
    } else if (name == "header.wma") {
        std::ifstream in(samplePath("sine.wma"), std::ios::binary);
        // If sine.wma were shorter than 100 bytes, the rest would stay zero bytes.
        std::string bytes(100, '\0');
        in.read(bytes.data(), 100);
        writeBytes(path, bytes);
    } else if (name == "random.mp3") {
        // A fixed seed gives the same 32 KiB on every run.
        std::mt19937 random(20240601);
        std::string bytes(32 * 1024, '\0');
        for (char& c : bytes) c = char(random() & 0xFF);
        writeBytes(path, bytes);
    } else if (name == "text.wav") {
        writeBytes(path, "这不是声音 - this is not a sound file\n");
    } else if (name == "picture.mp3") {
        const std::string command =
            "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i color=red:s=32x32 "
            "-frames:v 1 -c:v png -f image2 " + quoted(path) + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "could not make " << name;
    } else if (name == "empty.mp3") {
        writeBytes(path, "");
    } else if (name == "folder.mp3") {
        fs::create_directory(path, error);
    } else {
        // Any other name is a copy of the tone of the same type.
        fs::copy_file(samplePath("sine" + fs::path(name).extension().string()), path, error);
    }
    // Copy and directory errors land in `error`; this check is what reports them.
    EXPECT_TRUE(fs::exists(path, error)) << "could not make " << name;
    return path;
}

}  // namespace yy::test

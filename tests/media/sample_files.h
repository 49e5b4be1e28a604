#pragma once
// Small sound files for the media tests, made with ffmpeg on first use in a
// temporary folder that is removed when the test process ends.
#include <string>

namespace yy::test {

// The full path (UTF-8) of a named sample:
//   "sine.mp3", "sine.wav", "sine.wma", "sine.aac"  1.5 s of a 440 Hz tone
//   "half.<ext>"                                     the first half of sine.<ext>'s bytes
//   "测试 歌曲.mp3"                                   a copy of sine.mp3
//   "random.mp3"    bytes without any structure     "text.wav"   a line of text
//   "picture.mp3"   a PNG picture                   "header.wma" only the start of the header
//   "empty.mp3"     no bytes                        "folder.mp3" a directory
//   "missing.mp3"   nothing at all
// Fails the calling test when a file cannot be made.
std::string samplePath(const std::string& name);

// The temporary folder itself.
std::string sampleDir();

// Runs a shell command and returns what it printed; "" on failure.
std::string commandOutput(const std::string& command);

}  // namespace yy::test

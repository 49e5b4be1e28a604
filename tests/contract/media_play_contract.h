#pragma once
// What every media player promises the program (the MediaPlay control):
// one suite of expectations, run against each implementation.
//
// An implementation joins with a MediaPlayTarget of its own (how to make
// the player, where its sample files are, how time passes for it) and one
// line in its test file, inside namespace yy::contract:
//
//     YY_MEDIA_PLAY_CONTRACT(Win32, [] { return std::make_unique<MciTarget>(); });
//
// linked with media_play_contract.cpp (see tests/contract/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/components.h"

namespace yy::contract {

class MediaPlayTarget {
public:
    virtual ~MediaPlayTarget() = default;
    virtual std::unique_ptr<MediaPlay> make() = 0;
    // The path the program would hand over for a sample named as in
    // tests/media/sample_files.h ("sine.mp3", "half.wav", "missing.mp3",
    // …), in code page 936; a name starting "missing." is no file at all. The sine files last 1.5 s; lossy formats may
    // add up to 60 ms; a "half" file lasts between 0.6 and 1.56 s.
    virtual Text sample(const std::string& name) = 0;
    // The implementation's clock: real time, or a virtual clock the test
    // moves.
    virtual std::int64_t nowMs() = 0;
    virtual void elapse(int ms) = 0;
    // Why the system under this implementation cannot keep the contract for
    // one of the files of the unplayable list, or nullptr when it can. The
    // case is then reported as skipped, with the reason.
    virtual const char* cannotRefuse(const std::string& /*file*/) { return nullptr; }
};

using MediaPlayTargetFactory = std::function<std::unique_ptr<MediaPlayTarget>()>;

// One parameter of the suites: an implementation, optionally with one of
// the sample files.
struct MediaPlayCase {
    const char* implementation;
    MediaPlayTargetFactory factory;
    const char* file = "";
};

inline void PrintTo(const MediaPlayCase& c, std::ostream* out) {
    *out << c.implementation << (*c.file ? " " : "") << c.file;
}

class MediaPlayContract : public ::testing::TestWithParam<MediaPlayCase> {
protected:
    void SetUp() override { target = GetParam().factory(); }
    std::unique_ptr<MediaPlayTarget> target;
};
// The same expectations, once for each of a list of files.
class MediaPlayEachFormat : public MediaPlayContract {};
class MediaPlayUnplayable : public MediaPlayContract {};
class MediaPlayTruncated : public MediaPlayContract {};

::testing::internal::ParamGenerator<MediaPlayCase> mediaPlayCases(const char* implementation,
                                                                  MediaPlayTargetFactory factory,
                                                                  std::initializer_list<const char*> files);
std::string mediaPlayCaseName(const ::testing::TestParamInfo<MediaPlayCase>& info);

#define YY_MEDIA_PLAY_CONTRACT(name, factory)                                                        \
    INSTANTIATE_TEST_SUITE_P(name, MediaPlayContract,                                                \
                             ::yy::contract::mediaPlayCases(#name, factory, {""}),                   \
                             ::yy::contract::mediaPlayCaseName);                                     \
    INSTANTIATE_TEST_SUITE_P(                                                                        \
        name, MediaPlayEachFormat,                                                                   \
        ::yy::contract::mediaPlayCases(#name, factory, {"sine.wav", "sine.mp3", "sine.wma", "sine.aac"}), \
        ::yy::contract::mediaPlayCaseName);                                                          \
    INSTANTIATE_TEST_SUITE_P(name, MediaPlayUnplayable,                                              \
                             ::yy::contract::mediaPlayCases(#name, factory,                          \
                                                            {"missing.mp3", "missing.wav", "folder.mp3", \
                                                             "empty.mp3", "random.mp3", "text.wav",  \
                                                             "picture.mp3", "header.wma"}),          \
                             ::yy::contract::mediaPlayCaseName);                                     \
    INSTANTIATE_TEST_SUITE_P(                                                                        \
        name, MediaPlayTruncated,                                                                    \
        ::yy::contract::mediaPlayCases(#name, factory, {"half.mp3", "half.wav", "half.wma", "half.aac"}), \
        ::yy::contract::mediaPlayCaseName)

}  // namespace yy::contract

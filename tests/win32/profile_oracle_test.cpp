// The settings file against Windows' own private-profile functions, which
// define how it reads and writes: random sequences of writes, deletions and
// reads over GBK section and key names and values, applied to our file and
// through WritePrivateProfileStringA to a second one, compared key by key
// with GetPrivateProfileStringA. Two things are left out on purpose: values
// long enough to be cut at the read buffer's end (where a double-byte
// character may be split) and the layout of blank lines; the settings
// tests cover those.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "backends/win32/win32_text.h"
#include "store/settings.h"
#include "tests/win32/win32_temp.h"

namespace yy {
namespace {

// Names differ in ASCII case and by GBK characters whose second byte is
// '[' or ']' or '\\', the bytes a careless reader would take for syntax.
const std::vector<Text> kSections = {"配置", "列表", "Abc", "abc", "ABC", "\x81\x5D段", "\x95\x5C"};
const std::vector<Text> kKeys = {"透明度", "cici", "CICI", "1", "12", "音量", "Key", "kEY", "\x81\x5B键"};
const std::vector<Text> kValues = {
    "240", "", "  240  ", "\t3.9", "\"带引号\"", "'single'", "\"unbalanced", "E:\\音乐\\一.mp3",
    "a=b=c", "[配置]", ";not a comment", "-5", "\"  blanks inside quotes  \"", "１２３", "x y",
};

class ProfileOracle : public ::testing::Test {
protected:
    testing::Win32TempFolder folder;
    Text oracleFile = folder.text() + "\\oracle.ini";
    SettingsFile ours{win32::pathFromText(folder.text() + "\\播放列表.ylz")};

    Text oracleRead(const Text& section, const Text& key) {
        std::vector<char> buffer(10240);
        DWORD n = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), DWORD(buffer.size()),
                                             oracleFile.c_str());
        return Text(buffer.data(), n);
    }

    void expectSameEverywhere(const std::string& when) {
        for (const Text& section : kSections)
            for (const Text& key : kKeys)
                EXPECT_EQ(ours.ReadSetting(section, key), oracleRead(section, key))
                    << when << ": [" << section << "] " << key;
    }
};

TEST_F(ProfileOracle, RandomWritesDeletionsAndReadsAgreeKeyByKey) {
    ASSERT_FALSE(folder.text().empty());
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](const std::vector<Text>& from) { return from[random() % from.size()]; };
        for (int step = 0; step < 150; ++step) {
            Text section = pick(kSections), key = pick(kKeys);
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            switch (random() % 4) {
            case 0:
            case 1: {
                Text value = pick(kValues);
                ours.WriteSetting(section, key, value);
                ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), oracleFile.c_str());
                break;
            }
            case 2:
                ours.DeleteSetting(section, key);
                ::WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, oracleFile.c_str());
                break;
            default:
                ASSERT_EQ(ours.ReadSetting(section, key), oracleRead(section, key))
                    << what << ": [" << section << "] " << key;
            }
        }
        expectSameEverywhere("after seed " + std::to_string(seed));
    }
}

TEST_F(ProfileOracle, AHandWrittenFileReadsTheSame) {
    // Blanks around names and values, quotes, a key before any section, a
    // line without '=', duplicate keys: both must agree. (A section that
    // appears twice is read whole by us, only its first part by Windows;
    // an empty section name reads nothing with us. Neither is compared.)
    const std::string bytes =
        "stray=1\r\n"
        "[配置]\r\n"
        "  透明度  =  240  \r\n"
        "cici=\"3\"\r\n"
        "no equals sign\r\n"
        "Key=first\r\n"
        "KEY=second\r\n"
        "\r\n"
        "  [ 列表 ]  \r\n"
        "1=E:\\音乐\\一.mp3\r\n";
    for (const Text& name : {win32::textFromPath(ours.path()), oracleFile}) {
        HANDLE h = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        ::CloseHandle(h);
    }
    for (const Text& section : {Text("配置"), Text("列表"), Text("Abc")})
        for (const Text& key : {Text("透明度"), Text("cici"), Text("key"), Text("1"), Text("音量"), Text("stray")})
            EXPECT_EQ(ours.ReadSetting(section, key), oracleRead(section, key)) << "[" << section << "] " << key;
}

}  // namespace
}  // namespace yy

// File names of every kind on Windows, under Wine: GBK names keep the bytes
// code page 936 gives them, the rest take GB18030's four-byte forms and come
// back whole; the open dialog's wide names are kept (or, where no encoding
// can carry one, the file's short name); the MCI player opens and plays
// files of every name.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "backends/win32/mci_media_play.h"
#include "backends/win32/win32_dialogs.h"
#include "backends/win32/win32_text.h"
#include "tests/win32/win32_temp.h"

namespace yy {
namespace {

struct Name {
    std::wstring wide;
    std::string gb18030Hex;
    const char* type;  // of the sample it is a copy of
};

// GBK; two Korean names (both "??.mp3" in code page 936); an emoji; CJK of
// the first extension and beyond the first plane; a mix of all.
const std::vector<Name> kNames = {
    {L"\u6674\u5929.mp3", "c7e7ccec2e6d7033", "mp3"},
    {L"\uD55C\uAE00.mp3", "83368433823884372e6d7033", "mp3"},
    {L"\uD55C\uAD6D.mp3", "833684338237f4302e6d7033", "mp3"},
    {L"\U0001F3B5.mp3", "9439c1392e6d7033", "mp3"},
    {L"\u3400.wma", "8139ee392e776d61", "wma"},
    {L"\U0002A6A5.wav", "9835ee372e776176", "wav"},
    {L"\uB178\uB798-\u6B4C\u66F2\U0001F3B5.aac", "8238dd358239fc332db8e8c7fa9439c1392e616163", "aac"},
};

Text fromHex(const std::string& hex) {
    Text bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(Win32Names, GbkNamesKeepTheirBytesAndTheRestTakeGb18030) {
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.gb18030Hex);
        EXPECT_EQ(win32::textFromWide(n.wide), fromHex(n.gb18030Hex));
        EXPECT_EQ(win32::wideFromText(fromHex(n.gb18030Hex)), n.wide);
    }
    // What code page 936 made of a GBK name before, byte for byte.
    const std::wstring gbk = L"E:\\\u97F3\u4E50\\\u6674\u5929 (live).mp3";
    char before[64] = {};
    int n = ::WideCharToMultiByte(936, 0, gbk.c_str(), int(gbk.size()), before, sizeof before, nullptr, nullptr);
    EXPECT_EQ(win32::textFromWide(gbk), Text(before, std::size_t(n)));
}

TEST(Win32Names, TheOpenDialogsWideAnswerBecomesFullPaths) {
    const wchar_t raw[] = L"C:\\\uC74C\uC545\0\uD55C\uAE00.mp3\0\U0001F3B5.mp3\0";
    const std::wstring answer(raw, std::size(raw));  // the last zero ends the list
    EXPECT_EQ(win32::pickedPaths(answer.data(), answer.size()),
              (std::vector<std::wstring>{L"C:\\\uC74C\uC545\\\uD55C\uAE00.mp3", L"C:\\\uC74C\uC545\\\U0001F3B5.mp3"}));
}

class Win32NamedFiles : public ::testing::Test {
protected:
    testing::Win32TempFolder folder;
    std::wstring wideFolder = win32::wideFromText(folder.text());
};

TEST_F(Win32NamedFiles, ThePickedNameIsKeptWhole) {
    ASSERT_FALSE(folder.text().empty());
    for (const Name& n : kNames) {
        const std::wstring path = wideFolder + L"\\" + n.wide;
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ::CloseHandle(file);
        EXPECT_EQ(win32::storedFileName(path), folder.text() + "\\" + fromHex(n.gb18030Hex));
    }
}

// A lone surrogate is a name no encoding carries: the file is then kept by
// its short name where the file system has one. Wine's has none (nor can it
// make such a file), so here the name is kept as near as it can be.
TEST_F(Win32NamedFiles, ANameNoEncodingCarriesIsKeptAsNearAsItCanBe) {
    const std::wstring lone = wideFolder + L"\\a\xD800z.mp3";
    const Text kept = win32::storedFileName(lone);
    EXPECT_EQ(kept, win32::textFromWide(lone));
    EXPECT_EQ(kept.substr(0, folder.text().size() + 2), folder.text() + "\\a");
    EXPECT_EQ(kept.substr(kept.size() - 5), "z.mp3");
}

TEST_F(Win32NamedFiles, TheMciPlayerOpensAndPlaysFilesOfEveryName) {
    ASSERT_FALSE(folder.text().empty());
    ControlSpec spec;
    spec.kind = ControlKind::MediaPlay;
    spec.name = "媒体播放1";
    std::unique_ptr<MediaPlay> player = win32::makeMciMediaPlay(spec);
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.gb18030Hex);
        std::wstring sample = win32::wideFromText("Z:" YY_MEDIA_DIR "/sine." + std::string(n.type));
        for (wchar_t& c : sample)
            if (c == L'/') c = L'\\';
        ASSERT_TRUE(::CopyFileW(sample.c_str(), (wideFolder + L"\\" + n.wide).c_str(), TRUE));
        ASSERT_TRUE(player->openFile(folder.text() + "\\" + fromHex(n.gb18030Hex)));
        EXPECT_NEAR(player->lengthMs(), 1500, 120);
        EXPECT_TRUE(player->playFrom(-1));
        EXPECT_EQ(player->playState(), PlayState::Playing);
        player->closeFile();
    }
}

}  // namespace
}  // namespace yy

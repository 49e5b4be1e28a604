// The Windows program in one process with its real windows, services and
// settings place (the power-off and the mixer are stand-ins, so nothing
// reaches the machine): the credits name the folder the settings really
// live in.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "context/about_window.h"
#include "backends/win32/mci_media_play.h"
#include "backends/win32/settings_place.h"
#include "backends/win32/win32_services.h"
#include "tests/sim/sim_mixer.h"
#include "tests/win32/win32_temp.h"

namespace yy {
namespace {

class NoPower final : public Power {
public:
    bool switchOff() override { return false; }
};

class NoAssets final : public Assets {
public:
    std::string bytes(const std::string&) const override { return {}; }
};

// The program over a settings place chosen as the real program chooses it,
// from a fixed folder on a drive that is not there.
class Win32Program : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(appData.text().empty());
        place = win32::chooseSettingsPlace("Q:\\Program Files\\柚柚音乐", [&] { return appData.text(); });
        // A stored appearance: no first-run question.
        std::ofstream(place.file, std::ios::binary) << "[配置]\r\n透明度=255\r\n";
        platform = std::make_unique<Platform>(
            Platform{windows, dialogs, shell, screen, clock, power, random, files, events, assets, mixer, place});
        platform->pathSeparator = '\\';
        program = std::make_unique<Program>(*platform);
        program->start();
    }
    void TearDown() override {
        if (program) {
            program->app().ui().window.destroyLater();
            EXPECT_EQ(windows.run(), 0);
            program->finish();
        }
    }

    testing::Win32TempFolder appData;
    SettingsPlace place;
    NoAssets assets;
    win32::Win32WindowSystem windows{assets, win32::makeMciMediaPlay};
    win32::Win32Dialogs dialogs;
    win32::Win32Shell shell;
    win32::Win32Screen screen;
    win32::Win32Clock clock;
    NoPower power;
    win32::Win32Random random;
    win32::Win32Files files;
    win32::Win32EventLoop events;
    SimMixer mixer;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Program> program;
};

std::vector<Text> linesOf(const Text& text) {
    std::vector<Text> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != Text::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

TEST_F(Win32Program, TheCreditsNameTheFolderTheSettingsLiveIn) {
    program->app().ui().透明标签8.fireLeftDown();  // the ring: the about window
    ASSERT_NE(program->app().about, nullptr);
    const std::vector<Text> lines = linesOf(program->app().about->透明标签1.text());
    ASSERT_EQ(lines.size(), 61u);
    EXPECT_EQ(lines[41], "      删除" + appData.text() + "\\柚柚音乐\\");
}

}  // namespace
}  // namespace yy

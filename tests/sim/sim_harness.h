#pragma once
// The whole program on the simulated platform, with a real settings file in
// a folder of the test's own, and the user's actions as one-line calls.
#include <filesystem>
#include <memory>
#include <string>

#include "context/about_window.h"
#include "app/program_run.h"
#include "tests/sim/sim_mixer.h"
#include "tests/sim/sim_platform.h"
#include "tests/support/temp_folder.h"

namespace yy::sim {

class Harness {
public:
    Harness();
    // A second running copy: its settings file is the other harness's.
    explicit Harness(const Harness& sharingSettingsWith);
    // A copy whose settings file is at `place` (another process's, say).
    explicit Harness(SettingsPlace place);
    ~Harness();

    // Writes a settings file before start-up (CR LF added to each line).
    void storeSettings(const std::vector<std::string>& lines);
    // Before start-up: this copy starts in `session` with `request` as its
    // command line (by default it has none and runs alone).
    void startIn(SimSession& session, OpenRequest request = {});
    // The event loop's turn for requests from later starts.
    void handleRequests();
    bool handedOver() const { return program_->handedOver(); }
    // Starts the program: created handler, position-changed, shown.
    void start();
    // The exit routine, as after the message loop.
    void finish();

    App& app() { return program_->app(); }
    MainWindow& ui() { return app().ui(); }
    SimWindow& window() { return *windows.find("MainWindow"); }
    SimWindow* aboutWindow() { return windows.find("AboutWindow"); }
    SimMediaPlay& player() { return static_cast<SimMediaPlay&>(ui().媒体播放1); }

    // The user's actions; each lets queued window destructions happen.
    void press(TransLabel& label);
    void clickRow(int row);       // left click; -1 is empty space
    void rightClickRow(int row);  // right click; -1 is empty space
    void doubleClick(Label& swatch);
    void tray(int code);
    void hover(TransLabel& label);
    void hoverList();
    // Lets `seconds` of virtual time pass, timers firing.
    void seconds(double s);
    void advanceMs(std::int64_t ms);

    // The settings file as stored, and one value read back from it.
    std::string fileBytes() const;
    Text stored(const Text& section, const Text& key);
    bool fileExists() const;

private:
    test::TempFolder temp_;  // removed after the program

public:
    std::filesystem::path dir;
    VirtualClock clock;
    SimScreen screen;
    MediaLibrary media;
    SimWindowSystem windows{clock, screen, media};
    SimDialogs dialogs;
    SimShell shell;
    SimPower power;
    SimRandom random;
    SimFiles files;
    SimEventLoop events;
    SimAssets assets;
    SimMixer mixer;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<SimInstances> instances;

private:
    std::unique_ptr<Program> program_;
};

}  // namespace yy::sim

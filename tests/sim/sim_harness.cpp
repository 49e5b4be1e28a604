/*
 * Builds the whole program on the simulated platform: each service is a member, the Platform made
 * in the constructor refers to them all, and the Program is built on that Platform. Most user
 * actions fire one event on a control or window and then settle the window system, so shown events
 * and queued destructions happen before the test looks.
 */
#include "tests/sim/sim_harness.h"

#include <fstream>
#include <sstream>

namespace yy::sim {

Harness::Harness() : Harness(SettingsPlace{}) {}

Harness::Harness(const Harness& sharingSettingsWith) : Harness(sharingSettingsWith.platform->settings) {}

// With no file given, the settings go to youyou/playlist.ylz inside the harness's own temporary
// folder; a given place is used as it is, so two harnesses can share one file.
Harness::Harness(SettingsPlace shared) : temp_("yy-sim"), dir(temp_.path()) {
    SettingsPlace place = shared.file.empty() ? SettingsPlace{dir / "youyou", dir / "youyou" / "playlist.ylz"} : shared;
    platform.reset(new Platform{windows, dialogs, shell, screen, clock, power, random, files, events, assets,
                                mixer, place, '\\'});
    program_ = std::make_unique<Program>(*platform);
}

// The program goes first, while the instance record it was handed through platform->instances and
// the platform's services still exist.
Harness::~Harness() {
    program_.reset();
    instances.reset();
}

void Harness::storeSettings(const std::vector<std::string>& lines) {
    std::filesystem::create_directories(platform->settings.folder);
    // Binary mode keeps the CR LF written below from being translated again.
    std::ofstream out(platform->settings.file, std::ios::binary);
    for (const auto& line : lines) out << line << "\r\n";
}

void Harness::startIn(SimSession& session, OpenRequest request) {
    instances = std::make_unique<SimInstances>(session, request);
    platform->instances = instances.get();
    platform->startRequest = std::move(request);
}

// Requests reach the handler only here; settling after it lets windows the handler shows or closes
// finish.
void Harness::handleRequests() {
    if (instances) instances->deliver();
    windows.settle();
}

void Harness::start() {
    program_->start();
    windows.settle();
}

void Harness::finish() { program_->finish(); }

void Harness::press(TransLabel& label) {
    label.fireLeftDown();
    windows.settle();
}

void Harness::clickRow(int row) {
    ui().超级列表框1.userLeftClick(row);
    windows.settle();
}

void Harness::rightClickRow(int row) {
    ui().超级列表框1.userRightClick(row);
    windows.settle();
}

void Harness::doubleClick(Label& swatch) {
    swatch.fireDoubleClick();
    windows.settle();
}

void Harness::tray(int code) {
    window().fireTray(code);
    windows.settle();
}

void Harness::hover(TransLabel& label) { label.fireMouseMove(); }

void Harness::hoverList() { ui().超级列表框1.fireMouseMove(); }

// Fractions of a millisecond are truncated: 0.0015 s advances 1 ms.
void Harness::seconds(double s) { advanceMs(std::int64_t(s * 1000)); }

void Harness::advanceMs(std::int64_t ms) {
    clock.advance(ms);
    windows.settle();
}

std::string Harness::fileBytes() const {
    std::ifstream in(platform->settings.file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Text Harness::stored(const Text& section, const Text& key) {
    SettingsFile reader(platform->settings.file);
    return reader.ReadSetting(section, key);
}

bool Harness::fileExists() const { return std::filesystem::exists(platform->settings.file); }

}  // namespace yy::sim

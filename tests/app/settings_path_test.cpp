// Whatever stands at the settings file's path instead of a settings file (a
// FIFO, a link to one, a socket, a device): the program starts, shows its
// window, runs and closes without waiting on it, treats it as a file that
// cannot be read, and writes nothing through it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

namespace fs = std::filesystem;

void MakeFifo(const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }

struct OddPath {
    const char* name;
    std::function<void(const fs::path& file)> make;
    friend void PrintTo(const OddPath& c, std::ostream* os) { *os << c.name; }
};

class OddSettingsPath : public ::testing::TestWithParam<OddPath> {};

TEST_P(OddSettingsPath, TheProgramRunsAndWritesNothingThroughIt) {
    Harness h;
    const fs::path file = h.platform->settings.file;
    fs::create_directories(file.parent_path());
    GetParam().make(file);
    const fs::file_type before = fs::symlink_status(file).type();
    const fs::file_type target = fs::status(file).type();

    h.start();
    EXPECT_TRUE(h.window().shown());
    EXPECT_TRUE(h.dialogs.boxes.empty()) << "something is there: no first run";
    EXPECT_EQ(h.ui().超级列表框1.rowCount(), 0);
    // The user goes on; the list changes as usual and only the file falls
    // behind.
    h.dialogs.picks.push_back({"E:\\a.mp3"});
    h.press(h.ui().透明标签7);
    h.ui().滑块条1.setPosition(h.ui().滑块条1.position() == 10 ? 20 : 10);
    h.seconds(2);
    EXPECT_EQ(h.app().PlaylistPaths, std::vector<Text>{"E:\\a.mp3"});
    h.finish();

    EXPECT_EQ(fs::symlink_status(file).type(), before);
    EXPECT_EQ(fs::status(file).type(), target);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == file.filename() || name == ".settings.lock" || name == "pipe") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddSettingsPath,
    ::testing::Values(OddPath{"Fifo", MakeFifo},
                      OddPath{"LinkToAFifo",
                              [](const fs::path& file) {
                                  MakeFifo(file.parent_path() / "pipe");
                                  fs::create_symlink("pipe", file);
                              }},
                      OddPath{"Socket",
                              [](const fs::path& file) {
                                  sockaddr_un address{};
                                  address.sun_family = AF_UNIX;
                                  ASSERT_LT(file.native().size(), sizeof address.sun_path);
                                  std::strcpy(address.sun_path, file.c_str());
                                  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                  ASSERT_GE(fd, 0);
                                  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                                  ::close(fd);  // the name stays
                              }},
                      OddPath{"LinkToDevZero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yy::sim

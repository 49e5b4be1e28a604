// One player per desktop session, on the simulated platform: a later start
// hands its request to the running copy and ends without a window; the
// running copy adds the files and plays the first, or, asked for nothing,
// brings its window back. A copy that cannot claim the session, or whose
// holder does not answer, runs as before; a copy that ends lets go.
#include <gtest/gtest.h>

#include "platform/instance.h"
#include "tests/sim/sim_harness.h"

namespace yy::sim {
namespace {

class LaterStarts : public ::testing::Test {
protected:
    void SetUp() override {
        first.files.addFile("E:\\音乐\\一.mp3");
        first.files.addFile("E:\\音乐\\二.wav");
        first.media.add("E:\\音乐\\一.mp3", 5000);
        first.media.add("E:\\音乐\\二.wav", 5000);
        first.storeSettings({"[配置]", "透明度=240", "cici=2", "[列表]", "1=E:\\old.wma"});
        first.startIn(session);
        first.start();
    }
    // A later start, sharing the first one's settings file.
    std::unique_ptr<Harness> startAgain(OpenRequest request) {
        auto later = std::make_unique<Harness>(first);
        later->startIn(session, std::move(request));
        later->start();
        return later;
    }

    SimSession session;
    Harness first;
};

TEST_F(LaterStarts, HandTheirFilesToTheRunningPlayerAndEnd) {
    EXPECT_EQ(session.holder, first.instances.get());
    const std::string before = first.fileBytes();
    auto later = startAgain({"E:\\音乐", {"二.wav", "file:///E:/%E9%9F%B3%E4%B9%90/%E4%B8%80.mp3"}});

    EXPECT_TRUE(later->handedOver());
    EXPECT_FALSE(later->window().visible()) << "a start that handed over shows no window";
    EXPECT_FALSE(later->window().shown());
    EXPECT_EQ(first.fileBytes(), before) << "the later start wrote nothing";
    EXPECT_EQ(first.ui().超级列表框1.rowCount(), 1) << "handled when the running player's loop turns";

    first.handleRequests();
    EXPECT_EQ(first.app().PlaylistPaths, (std::vector<Text>{"E:\\old.wma", "E:\\音乐\\二.wav", "E:\\音乐\\一.mp3"}));
    EXPECT_EQ(first.stored("配置", "cici"), "4");
    EXPECT_EQ(first.ui().超级列表框1.selection(), 1);
    EXPECT_EQ(first.player().openPath(), "E:\\音乐\\二.wav");
    EXPECT_EQ(first.player().playState(), PlayState::Playing);
}

TEST_F(LaterStarts, WithoutArgumentsBringTheWindowBackFromTheNotificationArea) {
    first.press(first.ui().透明标签9);  // to the notification area
    ASSERT_FALSE(first.window().visible());
    const int activations = first.window().activations;

    auto later = startAgain({"E:\\", {}});
    EXPECT_TRUE(later->handedOver());
    first.handleRequests();
    EXPECT_TRUE(first.window().visible());
    EXPECT_FALSE(first.window().hasTrayIcon());
    EXPECT_GT(first.window().activations, activations) << "brought to the front";
    EXPECT_EQ(first.ui().超级列表框1.rowCount(), 1);

    // Arguments that name nothing usable neither add nor bring back.
    first.press(first.ui().透明标签9);
    auto another = startAgain({"E:\\", {"missing.mp3"}});
    first.handleRequests();
    EXPECT_FALSE(first.window().visible());
    EXPECT_EQ(first.ui().超级列表框1.rowCount(), 1);
}

TEST_F(LaterStarts, RunAloneWhereTheClaimCannotBeMadeOrTheHolderHangs) {
    session.holderAnswers = false;
    Harness second(first);
    second.files.addFile("E:\\音乐\\一.mp3");
    second.media.add("E:\\音乐\\一.mp3", 5000);
    second.startIn(session, {"E:\\音乐", {"一.mp3"}});
    second.start();
    EXPECT_FALSE(second.handedOver());
    EXPECT_TRUE(second.window().visible());
    EXPECT_EQ(second.player().openPath(), "E:\\音乐\\一.mp3") << "it opens its own files";
    EXPECT_EQ(session.holder, first.instances.get());

    SimSession none{.available = false};
    Harness alone;
    alone.startIn(none);
    alone.start();
    EXPECT_FALSE(alone.handedOver());
    EXPECT_TRUE(alone.window().visible());
}

TEST_F(LaterStarts, FindTheClaimFreeOnceTheHolderHasGone) {
    first.press(first.ui().透明标签10);  // the close button
    EXPECT_EQ(session.holder, nullptr);
    auto next = startAgain({"E:\\音乐", {}});
    EXPECT_FALSE(next->handedOver());
    EXPECT_EQ(session.holder, next->instances.get());

    // A holder that ends without closing (a crash) lets go too.
    next.reset();
    auto after = startAgain({});
    EXPECT_FALSE(after->handedOver());
}

TEST(OpenRequests, TravelAsBytesAndNothingElseIsTakenForOne) {
    const OpenRequest request{"C:\\用户", {"一.mp3", "", "a\nb.wav", "file:///C:/x.mp3"}};
    const std::string bytes = EncodeRequest(request);
    EXPECT_EQ(DecodeRequest(bytes), request);
    EXPECT_EQ(DecodeRequest(EncodeRequest({"", {}})), (OpenRequest{"", {}}));

    EXPECT_EQ(DecodeRequest(""), std::nullopt);
    EXPECT_EQ(DecodeRequest(bytes.substr(0, bytes.size() - 1)), std::nullopt) << "cut short";
    EXPECT_EQ(DecodeRequest("youyou-music open 2" + bytes.substr(19)), std::nullopt) << "another format";
    EXPECT_EQ(DecodeRequest(std::string(kMaxRequestBytes + 1, '\0')), std::nullopt);
}

}  // namespace
}  // namespace yy::sim

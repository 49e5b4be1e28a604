/*
 * Describes the about window's form and drives its opening animation and credits scroll from one
 * timer. OnAboutWindowCreated shrinks the window to 0 × 2 and starts 时钟8. Each AboutTick then
 * first widens the window by 3, then heightens it by 1, and finally moves the credits label up one
 * pixel. The link handlers open fixed addresses through the shell, and closing asks the window to
 * destroy itself later.
 */
#include "about/about_window.h"

#include "about/credits.h"
#include "about/links.h"
#include "context/about_window.h"
#include "context/app.h"
#include "platform/form_builders.h"

namespace yy {

using namespace form;

namespace {

constexpr Colour kSilver = 12632256;
constexpr Colour kYellow = 65535;
constexpr Colour kLightGrey = 15527148;

// The width phase runs from 0 in steps of 3 and lands exactly on 321 after 107 ticks. The height
// phase then climbs from 2 to 241 in 239 ticks.
constexpr int kFinalWidth = 321;
constexpr int kFinalHeight = 241;
// The credits climb from top 220 to -620, which takes 840 ticks, and jump back to 220 on the tick
// after.
constexpr int kCreditsStart = 220;
constexpr int kCreditsEnd = -620;

}  // namespace

WindowSpec AboutWindowForm(const Text& settingsFolder) {
    WindowSpec w;
    w.name = "AboutWindow";
    w.width = 317;
    // These sizes last only until the created handler shrinks the window for the animation.
    w.height = 653;
    w.skin = "about-skin.jpg";
    w.taskbarButton = false;
    w.dragAnywhere = true;
    w.escCloses = true;
    w.minimisable = false;

    ControlSpec credits = transLabel("透明标签1", {40, -512, 232, 808}, CreditsText(settingsFolder), kLightGrey,
                                     song(14), /*wrap=*/true);
    w.controls = {
        link(transLabel("透明标签7", {104, 216, 112, 16}, "桐枝工作室", kYellow, song(14))),
        link(transLabel("透明标签6", {296, 224, 16, 16}, "X", 0)),
        link(transLabel("透明标签5", {224, 192, 56, 16}, "软件更新", kSilver, song(14))),
        link(transLabel("透明标签4", {32, 216, 56, 16}, "支持作者", kSilver, song(14))),
        link(transLabel("透明标签3", {224, 216, 56, 16}, "网络赚钱", kSilver, song(14))),
        link(transLabel("透明标签2", {32, 192, 56, 16}, "联系作者", kSilver, song(14))),
        pictureStrip("标签2", {0, 176, 328, 72}, "about-bottom-strip.bmp"),
        pictureStrip("标签1", {0, 0, 320, 24}, "about-top-strip.bmp"),
        credits,
        timer("时钟8"),
    };
    return w;
}

void OnAboutWindowCreated(App& app) {
    AboutWindow& about = *app.about;
    about.时钟8.setPeriod(10);
    about.window.setWidth(0);
    about.window.setHeight(2);
    about.透明标签1.setTop(kCreditsStart);
}

void AboutTick(App& app) {
    AboutWindow& about = *app.about;
    Window& w = about.window;
    if (w.width() <= kFinalWidth - 3) {
        w.setWidth(w.width() + 3);
    } else if (w.height() <= kFinalHeight - 1) {
        w.setHeight(w.height() + 1);
    } else {
        TransLabel& credits = about.透明标签1;
        credits.setTop(credits.top() > kCreditsEnd ? credits.top() - 1 : kCreditsStart);
    }
}

void OpenStudioPage(App& app) { app.platform.shell.openAddress(links::StudioPageAddress); }
void OpenUpdatePage(App& app) { app.platform.shell.openAddress(links::UpdatePageAddress); }
void OpenMoneyPage(App& app) { app.platform.shell.openAddress(links::MoneyPageAddress); }
void OpenContactPage(App& app) { app.platform.shell.openAddress(links::ContactPageAddress); }

void SupportAuthor(App& app) {
    app.platform.dialogs.inform("非常感谢，弹出网址后，可将其关掉", "信息：");
    app.platform.shell.openAddress(links::ReferralPageAddress1);
    app.platform.shell.openAddress(links::ReferralPageAddress2);
}

// The window's will-be-destroyed handler resets app.about, so the next OpenAboutWindow builds a
// fresh window.
void CloseAboutWindow(App& app) { app.about->window.destroyLater(); }

}  // namespace yy

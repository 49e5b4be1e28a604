/*
 * Confirming with a filled hour box arms a scheduled shutdown: the hour and minute boxes are
 * stored in ShutdownTime, 时钟3 ticks each second, and the label briefly turns red; clicking while
 * armed stops 时钟3 and restores the idle texts. Each tick compares the clock's hour and minute, as
 * text, with the stored ones.
 */
#include "sleep/shutdown.h"

#include "context/app.h"
#include "platform/numbers.h"

namespace yy {

namespace {
constexpr Colour kFeedbackRed = 255;
constexpr Colour kBlack = 0;
constexpr const char* kIdle = "点击此处确定";
constexpr const char* kArmed = "点击可取消";
}  // namespace

void ToggleShutdown(App& app) {
    MainWindow& ui = app.ui();
    TransLabel& button = ui.透明标签2;
    Clock& clock = app.platform.clock;

    // Only the hour box must hold text; an empty minute box is stored as is.
    if (!ui.编辑框2.text().empty() && button.text() == kIdle) {
        button.setColour(kFeedbackRed);
        ui.透明标签11.setText("关机的时间为:");
        button.setText("设定成功！");
        app.ShutdownTime[0] = ui.编辑框2.text();
        app.ShutdownTime[1] = ui.编辑框1.text();
        ui.时钟3.setPeriod(1000);
        clock.wait(400);
        button.setColour(kBlack);
        clock.wait(100);
        button.setText(kArmed);
    } else if (button.text() == kArmed) {
        ui.时钟3.setPeriod(0);
        button.setColour(kFeedbackRed);
        button.setText("已成功取消");
        clock.wait(600);
        button.setColour(kBlack);
        button.setText(kIdle);
        ui.透明标签11.setText("设定关机的时间:");
    }
}

void ShutdownCheck(App& app) {
    Clock& clock = app.platform.clock;
    // A box holding text other than what NumberToText gives never matches.
    if (NumberToText(clock.now().hour) != app.ShutdownTime[0]) return;
    if (NumberToText(clock.now().minute) != app.ShutdownTime[1]) return;
    // The timer stops before switching off, so no later tick repeats it.
    app.ui().时钟3.setPeriod(0);
    app.platform.power.switchOff();
    app.platform.dialogs.inform("柚柚音乐正在为您关闭计算机！", "信息：");
}

}  // namespace yy

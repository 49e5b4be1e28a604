/*
 * Builds the main window's form: the window settings, the playlist, the hidden player, every
 * button, bar, box and swatch, and the window's accessible-name rows. MainWindowForm builds it
 * once, on first use, and hands the same object to every caller.
 */
#include "app/main_form.h"

#include "app/accessible_names.h"
#include "platform/form_builders.h"
#include "store/settings_schema.h"

namespace yy {

using namespace form;

namespace {

constexpr Colour kPalePink = 16764671;  // 0xFFCEFF
constexpr Colour kSilver = 12632256;    // 0xC0C0C0
constexpr Colour kViolet = 16711824;    // 0xFF0090
constexpr Colour kRed = 255;

WindowSpec build() {
    WindowSpec w;
    w.name = "MainWindow";
    w.caption = "柚柚音乐";
    w.width = 240;
    // The form is built open; the created handler then folds it to kFoldedHeight.
    w.height = schema::kOpenHeight;
    w.skin = "main-skin.jpg";
    w.taskbarButton = true;
    w.dragAnywhere = true;
    w.escCloses = true;
    w.minimisable = true;

    // The list spans y 112 to 384 (112 + 272), which is where the chevron 透明标签13 begins.
    ControlSpec list = control(ControlKind::ListView, "超级列表框1", {8, 112, 224, 272});
    list.textColour = kSilver;
    list.textBackground = kPalePink;
    list.background = kPalePink;
    list.hasBackground = true;
    list.font = song(14);
    list.tabStop = true;

    // The player is invisible and sits outside the 240-pixel-wide window.
    ControlSpec player = control(ControlKind::MediaPlay, "媒体播放1", {304, -40, 26, 26});
    player.visible = false;

    // Per the accessible-name rows, 编辑框2 is the hours box and 编辑框1 the minutes box, with the colon
    // label 透明标签12 between them. 透明标签15 shows the play mode, and its built text stands for the
    // mode when none is stored.
    w.controls = {
        swatch("标签10", 32, 480, 33023),
        swatch("标签9", 56, 480, 16711824),
        swatch("标签8", 80, 480, 16754943),
        swatch("标签7", 144, 480, 8388736),
        swatch("标签6", 168, 480, 16711680),
        swatch("标签5", 192, 480, 6316128),
        swatch("标签4", 112, 480, 255),
        swatch("标签3", 216, 480, 65535),
        swatch("标签1", 8, 480, 65280),
        bar("多功能条2", {104, 463, 128, 16}, 30, 255, 50, BarThumb::Default),
        transLabel("透明标签15", {144, 440, 80, 16}, "循环一次", kRed),
        transLabel("透明标签14", {8, 440, 120, 40}, "点击此处设置播放模式\r\n\r\n设置皮肤透明度", 0, kDefaultFont,
                   /*wrap=*/true),
        transLabel("透明标签13", {72, 384, 96, 16}),
        transLabel("透明标签12", {112, 408, 16, 24}, "：", 0, song(19)),
        integerBox("编辑框1", {128, 408, 24, 24}, kPalePink, 0),
        transLabel("透明标签11", {8, 408, 80, 24}, "设定关机时间"),
        transLabel("透明标签10", {216, 0, 24, 24}),
        transLabel("透明标签9", {192, 0, 24, 24}),
        transLabel("透明标签8", {168, 0, 24, 24}),
        transLabel("透明标签7", {184, 48, 40, 32}),
        transLabel("透明标签6", {144, 48, 32, 32}),
        transLabel("透明标签5", {16, 48, 32, 32}),
        transLabel("透明标签4", {56, 48, 32, 32}),
        transLabel("透明标签3", {96, 48, 32, 32}),
        transLabel("透明标签2", {152, 408, 80, 24}, "点击此处确定"),
        transLabel("透明标签1", {16, 24, 208, 24}, "", kViolet, song(14)),
        bar("多功能条1", {9, 88, 217, 16}, 0, 100, 0, BarThumb::ProgressSquare),
        list,
        player,
        bar("滑块条1", {16, 8, 144, 16}, 0, 700, 100, BarThumb::VolumeSquare),
        timer("时钟3"),
        integerBox("编辑框2", {88, 408, 24, 24}, kPalePink, 5),
        timer("时钟2"),
    };
    w.accessible = AccessibleNames(w.name);
    return w;
}

}  // namespace

const WindowSpec& MainWindowForm() {
    // A function-local static is built once, on the first call, and lives for the rest of the
    // program, so the returned reference stays valid.
    static const WindowSpec form = build();
    return form;
}

}  // namespace yy

#include "window/appearance.h"

#include <algorithm>

#include "app/app.h"
#include "mixer/mixer_volume.h"
#include "platform/numbers.h"

namespace yy {

namespace {

constexpr const char* kOptions = "配置";
constexpr std::int32_t kRandomColourMax = 1677215;
constexpr int kFirstRunOpacity = 240;

enum class SwatchRole { Background, Text, Random };

struct SwatchColour {
    const char* name;
    SwatchRole role;
    const char* stored;  // what the swatch writes, as the literal text
};

// The nine swatches, left to right along the panel.
constexpr SwatchColour kSwatches[] = {
    {"标签1", SwatchRole::Background, "65280"},
    {"标签10", SwatchRole::Background, "33023"},
    {"标签9", SwatchRole::Background, "16711824"},
    {"标签8", SwatchRole::Background, "16754943"},
    {"标签4", SwatchRole::Random, ""},
    {"标签7", SwatchRole::Text, "8388736"},
    {"标签6", SwatchRole::Text, "16711680"},
    {"标签5", SwatchRole::Text, "6316128"},
    {"标签3", SwatchRole::Text, "65535"},
};

void SetListBackground(ListView& list, Colour c) {
    list.setBackground(c);
    list.setTextBackground(c);
}

}  // namespace

void OnSwatchDoubleClick(App& app, const Label& swatch) {
    auto it = std::find_if(std::begin(kSwatches), std::end(kSwatches),
                           [&](const SwatchColour& s) { return swatch.name() == s.name; });
    if (it == std::end(kSwatches)) return;
    ListView& list = app.ui().超级列表框1;
    const Colour colour = Colour(TextToNumber(it->stored));
    switch (it->role) {
    case SwatchRole::Background:
        SetListBackground(list, colour);
        app.settings.WriteSetting(kOptions, "背景颜色", it->stored);
        break;
    case SwatchRole::Text:
        list.setTextColour(colour);
        app.settings.WriteSetting(kOptions, "文本颜色", it->stored);
        break;
    case SwatchRole::Random: RandomRecolour(app); break;
    }
}

void RandomRecolour(App& app) {
    MainWindow& ui = app.ui();
    Random& random = app.platform.random;
    const Colour r1 = Colour(random.draw(kRandomColourMax));
    const Colour r2 = Colour(random.draw(kRandomColourMax));
    ui.超级列表框1.setTextColour(r2);
    SetListBackground(ui.超级列表框1, r1);
    const Colour r3 = Colour(random.draw(kRandomColourMax));
    ui.透明标签1.setColour(r3);
    app.settings.WriteSetting(kOptions, "文本颜色", FormatG13(double(ui.超级列表框1.textColour())));
    app.settings.WriteSetting(kOptions, "背景颜色", FormatG13(double(ui.超级列表框1.background())));
    app.settings.WriteSetting(kOptions, "标签颜色", FormatG13(double(ui.透明标签1.colour())));
}

void OnTransparencyChanged(App& app) {
    MainWindow& ui = app.ui();
    app.settings.WriteSetting(kOptions, "透明度", ui.多功能条2.position());
    ui.window.setOpacity(ui.多功能条2.position());
}

void OnVolumeChanged(App& app) {
    const int volume = app.ui().滑块条1.position() * 100;
    app.MixerVolume->setVolume(volume, volume);
    app.settings.WriteSetting(kOptions, "音量", app.ui().滑块条1.position());
}

void RestoreAppearance(App& app) {
    MainWindow& ui = app.ui();
    SettingsFile& s = app.settings;
    const std::int32_t opacity = s.ReadSettingNumber(kOptions, "透明度");
    ui.window.setOpacity(opacity);
    ui.多功能条2.setPosition(opacity);
    const Colour background = Colour(s.ReadSettingNumber(kOptions, "背景颜色"));
    ui.超级列表框1.setBackground(background);
    ui.超级列表框1.setTextBackground(background);
    ui.超级列表框1.setTextColour(Colour(s.ReadSettingNumber(kOptions, "文本颜色")));
    ui.透明标签1.setColour(Colour(s.ReadSettingNumber(kOptions, "标签颜色")));
    // A start without a stored volume (the slider was never moved) leaves
    // the slider where it is and the system volume as the user set it.
    if (const Text volume = s.ReadSetting(kOptions, "音量"); !volume.empty()) ui.滑块条1.setPosition(TextToNumber(volume));
}

void StoreFirstRunAppearance(App& app) {
    MainWindow& ui = app.ui();
    SettingsFile& s = app.settings;
    ui.多功能条2.setPosition(kFirstRunOpacity);
    s.WriteSetting(kOptions, "背景颜色", FormatG13(double(ui.超级列表框1.background())));
    s.WriteSetting(kOptions, "文本颜色", FormatG13(double(ui.超级列表框1.textColour())));
    s.WriteSetting(kOptions, "透明度", ui.多功能条2.position());
    s.WriteSetting(kOptions, "标签颜色", ui.透明标签1.colour());
    ui.window.setOpacity(kFirstRunOpacity);
}

}  // namespace yy

/*
 * Applies and persists the playlist colours, the status label colour and the main window's
 * opacity, all under the options section of the settings file. A swatch double-click is matched by
 * control name against a fixed table that gives each swatch a role and the literal text it stores;
 * that same literal is parsed to get the colour, so the control and the file get the same value.
 * The random swatch draws three colours and stores what the controls then report. At start-up,
 * RestoreAppearance reads the four keys back, or StoreFirstRunAppearance applies opacity 240 and
 * stores the controls' current look.
 */
#include "window/appearance.h"

#include <algorithm>

#include "context/app.h"
#include "platform/numbers.h"
#include "store/settings_schema.h"

namespace yy {

using namespace schema;

namespace {

// Upper bound for each of the three random draws; each result is used directly as a colour value.
constexpr std::int32_t kRandomColourMax = 1677215;
// Opacity applied and stored on a first run.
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

// The list background and the text cell background are set together, so they match after this
// call.
void SetListBackground(ListView& list, Colour c) {
    list.setBackground(c);
    list.setTextBackground(c);
}

}  // namespace

// Unknown label names are ignored. For a fixed swatch, the stored literal is parsed into the
// colour, e.g. "65280" gives 65280, and the same literal text is written.
void OnSwatchDoubleClick(App& app, const Label& swatch) {
    auto it = std::find_if(std::begin(kSwatches), std::end(kSwatches),
                           [&](const SwatchColour& s) { return swatch.name() == s.name; });
    if (it == std::end(kSwatches)) return;
    ListView& list = app.ui().超级列表框1;
    const Colour colour = Colour(TextToNumber(it->stored));
    switch (it->role) {
    case SwatchRole::Background:
        SetListBackground(list, colour);
        app.settings.WriteSetting(kOptions, kBackground, it->stored);
        break;
    case SwatchRole::Text:
        list.setTextColour(colour);
        app.settings.WriteSetting(kOptions, kTextColour, it->stored);
        break;
    case SwatchRole::Random: RandomRecolour(app); break;
    }
}

void RandomRecolour(App& app) {
    MainWindow& ui = app.ui();
    Random& random = app.platform.random;
    // r1 and r2 are drawn before r3, so a scripted sequence maps first to background, second to
    // text and third to label.
    const Colour r1 = Colour(random.draw(kRandomColourMax));
    const Colour r2 = Colour(random.draw(kRandomColourMax));
    ui.超级列表框1.setTextColour(r2);
    SetListBackground(ui.超级列表框1, r1);
    const Colour r3 = Colour(random.draw(kRandomColourMax));
    ui.透明标签1.setColour(r3);
    // Values are written back from the controls through FormatG13, e.g. 123456 is stored as
    // "123456".
    app.settings.WriteSetting(kOptions, kTextColour, FormatG13(double(ui.超级列表框1.textColour())));
    app.settings.WriteSetting(kOptions, kBackground, FormatG13(double(ui.超级列表框1.background())));
    app.settings.WriteSetting(kOptions, kLabelColour, FormatG13(double(ui.透明标签1.colour())));
}

void OnTransparencyChanged(App& app) {
    MainWindow& ui = app.ui();
    // The bar's position is read again for both calls, so whatever it reports is both stored and
    // applied.
    app.settings.WriteSetting(kOptions, kOpacity, ui.多功能条2.position());
    ui.window.setOpacity(ui.多功能条2.position());
}

void RestoreAppearance(App& app) {
    MainWindow& ui = app.ui();
    SettingsFile& s = app.settings;
    const std::int32_t opacity = s.ReadSettingNumber(kOptions, kOpacity);
    // Opacity goes to both the window and the bar, so they start in step.
    ui.window.setOpacity(opacity);
    ui.多功能条2.setPosition(opacity);
    const Colour background = Colour(s.ReadSettingNumber(kOptions, kBackground));
    ui.超级列表框1.setBackground(background);
    ui.超级列表框1.setTextBackground(background);
    ui.超级列表框1.setTextColour(Colour(s.ReadSettingNumber(kOptions, kTextColour)));
    ui.透明标签1.setColour(Colour(s.ReadSettingNumber(kOptions, kLabelColour)));
}

void StoreFirstRunAppearance(App& app) {
    MainWindow& ui = app.ui();
    SettingsFile& s = app.settings;
    ui.多功能条2.setPosition(kFirstRunOpacity);
    // The controls' current colours become the stored defaults; the label colour is written as a
    // number, without FormatG13.
    s.WriteSetting(kOptions, kBackground, FormatG13(double(ui.超级列表框1.background())));
    s.WriteSetting(kOptions, kTextColour, FormatG13(double(ui.超级列表框1.textColour())));
    s.WriteSetting(kOptions, kOpacity, ui.多功能条2.position());
    s.WriteSetting(kOptions, kLabelColour, ui.透明标签1.colour());
    ui.window.setOpacity(kFirstRunOpacity);
}

}  // namespace yy

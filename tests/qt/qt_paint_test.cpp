// What the window shows while a text label scrolls over the skin, as the
// about window's credits do: each line's ink in its own line box where the
// label stands now, the bare skin everywhere else (no trace of where it
// stood), and a part of the window repainted as the whole is.
#include <QPainter>
#include <algorithm>
#include <string>

#include "backends/qt/qt_trans_label.h"
#include "qt_test_support.h"

namespace yy::qt::test {
namespace {

class ScrollingLabelTest : public QtFixture {
protected:
    // The about window's shape: 321 pixels wide, one column more than the
    // skin, so its face has a seam where the tiling starts again. The
    // credits' face has 14-pixel lines (Chinese characters 14 pixels wide,
    // the rest 7).
    QtWindow& openCredits() {
        ControlSpec credits = control(ControlKind::TransLabel, "credits", {40, 220, 232, 808});
        credits.wrap = true;
        credits.font = {FontFace::Song, 14};
        credits.colour = 15527148;
        // "  欢迎使用！" / (empty) / "柚柚音乐 ABC", then a line of 245 pixels,
        // too long for one row.
        credits.text = "  \xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3\xA3\xA1\r\n\r\n\xE8\xD6\xE8\xD6\xD2\xF4\xC0\xD6 ABC\r\n"
                       "\xC9\xBE\xB3\xFD/home/someone/.config/\xE8\xD6\xE8\xD6\xD2\xF4\xC0\xD6/";
        return open(form(321, 241, {credits}));
    }

    // The window's face with no text on it: the skin tiled from the corner.
    static QImage bare(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.drawTiledPixmap(QRect(QPoint(), size), QPixmap::fromImage(stripedSkin(320, 720)));
        return image;
    }

    static QImage shot(QWidget* widget, QRect part) {
        return widget->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Whether every pixel where `shot` differs from `under` is a blend of the
// two, channel by channel (as antialiased text of the colour `pen` is, give
// or take the rasteriser's rounding), and there is such a pixel.
bool inkOfColour(const QImage& shot, const QImage& under, QColor pen) {
    auto between = [](int value, int a, int b) { return value >= std::min(a, b) - 3 && value <= std::max(a, b) + 3; };
    bool any = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor seen(shot.pixel(x, y)), skin(under.pixel(x, y));
            if (seen == skin) continue;
            any = true;
            if (!between(seen.red(), skin.red(), pen.red()) || !between(seen.green(), skin.green(), pen.green()) ||
                !between(seen.blue(), skin.blue(), pen.blue()))
                return false;
        }
    return any;
}

TEST_F(ScrollingLabelTest, ShowsTheTextWhereItStandsAtEveryStep) {
    QtWindow& w = openCredits();
    auto& credits = w.control<QtTransLabel>("credits");
    const QImage skin = bare(w.widget()->size());
    const QRect band(40, 24, 232, 152);  // within one tile of the skin
    // The line boxes with ink: the first (after two 7-pixel spaces), the
    // third, and the fourth and fifth (the long line, wrapped once).
    const std::vector<int> inked{0, 2, 3, 4};
    for (int top = 220; top >= -620; --top) {
        credits.setTop(top);
        if (top % 120 != 100 && top != -620) continue;
        SCOPED_TRACE("top " + std::to_string(top));
        const QImage face = shot(w.widget(), w.widget()->rect());
        QRect lines;
        for (int k = 0; k < 7; ++k) {
            const QRect box = QRect(40, top + 14 * k, 232, 14) & face.rect();
            if (box.isEmpty()) continue;
            const QRect ink = inkOver(face, skin, box);
            lines |= ink;
            if (box.height() < 14) continue;  // partly out of the window
            const bool expected = std::find(inked.begin(), inked.end(), k) != inked.end();
            EXPECT_EQ(!ink.isEmpty(), expected) << "line " << k;
            if (ink.isEmpty()) continue;
            if (k == 0) {
                EXPECT_EQ(ink.left() / 7, (40 + 14) / 7) << "the first line's indent";
            } else if (k == 2) {
                EXPECT_EQ(ink.left() / 7, 40 / 7);
            } else if (k == 3) {
                EXPECT_GE(ink.right(), 40 + 232 - 14) << "the long line fills its row";
            }
        }
        EXPECT_EQ(inkOver(face, skin), lines) << "ink outside the lines' boxes";
        EXPECT_EQ(shot(w.widget(), band), face.copy(band)) << "a part repainted";
    }
}

TEST_F(ScrollingLabelTest, ANewColourOrTextShowsAtOnceWhileScrolling) {
    QtWindow& w = openCredits();
    auto& credits = w.control<QtTransLabel>("credits");
    const QImage skin = bare(w.widget()->size());
    const QColor grey(0xEC, 0xEA, 0xEC), red(255, 0, 0);
    credits.setTop(60);
    const QImage before = shot(w.widget(), w.widget()->rect());
    const QRect ink = inkOver(before, skin);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(inkOfColour(before, skin, grey));

    credits.setColour(0x0000FF);
    credits.setTop(59);
    const QImage after = shot(w.widget(), w.widget()->rect());
    EXPECT_EQ(inkOver(after, skin), ink.translated(0, -1));
    EXPECT_TRUE(inkOfColour(after, skin, red)) << "all of it red, no trace of the grey";

    credits.setText("X");
    credits.setTop(58);
    const QRect x = inkOver(shot(w.widget(), w.widget()->rect()), skin);
    ASSERT_FALSE(x.isEmpty());
    EXPECT_TRUE(QRect(40, 58, 7, 14).contains(x)) << "one letter in the first line's place, nothing else";
}

// One-line labels: a text that fits is drawn as it is; one a little too
// wide is drawn narrower to fit, not cut at the edge.
TEST_F(ScrollingLabelTest, AOneLineTextFitsItsLabel) {
    // 设定关机的时间: seven characters and a colon, 105 pixels wide.
    const Text caption = "\xC9\xE8\xB6\xA8\xB9\xD8\xBB\xFA\xB5\xC4\xCA\xB1\xBC\xE4:";
    const QImage skin = bare({200, 60});
    auto drawn = [&](int width) {
        ControlSpec label = control(ControlKind::TransLabel, "caption", {20, 30, width, 16});
        label.font = {FontFace::Song, 14};
        label.text = caption;
        QtWindow& w = open(form(200, 60, {label}));
        return shot(w.widget(), w.widget()->rect());
    };
    const QImage natural = drawn(170), fits = drawn(120), narrow = drawn(95);
    const QRect room = inkOver(natural, skin);
    ASSERT_GT(room.right(), 20 + 95) << "too wide for 95 pixels";
    EXPECT_GE(room.top(), 30);
    EXPECT_LE(room.bottom(), 30 + 15);
    EXPECT_LE(std::abs((room.top() - 30) - (30 + 15 - room.bottom())), 1) << "centred in its 16 rows";

    EXPECT_EQ(fits, natural);
    const QRect squeezed = inkOver(narrow, skin);
    EXPECT_EQ(squeezed.left(), room.left());
    EXPECT_EQ(squeezed.top(), room.top());
    EXPECT_EQ(squeezed.bottom(), room.bottom());
    EXPECT_LE(squeezed.right(), 20 + 94);
    EXPECT_GE(squeezed.right(), 20 + 92) << "squeezed more than it takes to fit";
    EXPECT_NE(narrow.copy(20, 30, 95, 16), natural.copy(20, 30, 95, 16)) << "cut at the edge, not squeezed";
}

}  // namespace
}  // namespace yy::qt::test

// What the window shows while a text label scrolls over the skin, as the
// about window's credits do: the same pixels as drawing the text afresh
// where the label stands, in the whole window and in a part of it.
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_trans_label.h"
#include "qt_test_support.h"

namespace yy::qt::test {
namespace {

class ScrollingLabelTest : public QtFixture {
protected:
    // The about window's shape: 321 pixels wide, one column more than the
    // skin, so its face has a seam where the tiling starts again.
    QtWindow& openCredits() {
        ControlSpec credits = control(ControlKind::TransLabel, "credits", {40, 220, 232, 808});
        credits.wrap = true;
        credits.font = {FontFace::Song, 14};
        credits.colour = 15527148;
        // 欢迎使用！ / (empty) / 柚柚音乐 ABC, then a line too long for one row.
        credits.text = "  \xBB\xB6\xD3\xAD\xCA\xB9\xD3\xC3\xA3\xA1\r\n\r\n\xE8\xD6\xE8\xD6\xD2\xF4\xC0\xD6 ABC\r\n"
                       "\xC9\xBE\xB3\xFD/home/someone/.config/\xE8\xD6\xE8\xD6\xD2\xF4\xC0\xD6/";
        return open(form(321, 241, {credits}));
    }

    // The skin tiled from the corner with the label's text drawn on it
    // directly at the label's place.
    static QImage expected(const QtTransLabel& label, QSize size, bool wrap = true) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.drawTiledPixmap(QRect(QPoint(), size), QPixmap::fromImage(stripedSkin(320, 720)));
        p.setFont(label.font());
        p.setPen(toQColor(label.colour()));
        drawLabelText(p, QRect(label.left(), label.top(), label.width(), label.height()), label.shownText(), wrap);
        return image;
    }

    static QImage shot(QWidget* widget, QRect part) {
        return widget->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// "same" or where and by how much two pictures differ.
std::string difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    int count = 0, most = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d == 0) continue;
            if (count++ == 0) first = {x, y};
            most = std::max(most, d);
        }
    if (count == 0) return "same";
    return std::to_string(count) + " pixels, first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y()) + ", by up to " + std::to_string(most);
}

TEST_F(ScrollingLabelTest, ShowsTheTextWhereItStandsAtEveryStep) {
    QtWindow& w = openCredits();
    auto& credits = w.control<QtTransLabel>("credits");
    const QRect band(40, 24, 232, 152);  // within one tile of the skin
    for (int top = 220; top >= -620; --top) {
        credits.setTop(top);
        if (top % 120 != 100 && top != -620) continue;
        SCOPED_TRACE("top " + std::to_string(top));
        const QImage want = expected(credits, w.widget()->size());
        EXPECT_EQ(difference(shot(w.widget(), w.widget()->rect()), want), "same");
        EXPECT_EQ(difference(shot(w.widget(), band), want.copy(band)), "same");
    }
}

TEST_F(ScrollingLabelTest, ANewColourOrTextShowsAtOnceWhileScrolling) {
    QtWindow& w = openCredits();
    auto& credits = w.control<QtTransLabel>("credits");
    credits.setTop(60);
    const QImage before = shot(w.widget(), w.widget()->rect());

    credits.setColour(0x0000FF);
    credits.setTop(59);
    const QImage red = shot(w.widget(), w.widget()->rect());
    EXPECT_NE(difference(red, before), "same");
    EXPECT_EQ(difference(red, expected(credits, w.widget()->size())), "same");

    credits.setText("X");
    credits.setTop(58);
    EXPECT_EQ(difference(shot(w.widget(), w.widget()->rect()), expected(credits, w.widget()->size())), "same");
}

// One-line labels too: one that fits, and one a little too wide, drawn a
// little narrower.
TEST_F(ScrollingLabelTest, OneLineLabelsLookAsDrawnDirectly) {
    for (int width : {120, 95}) {
        ControlSpec caption = control(ControlKind::TransLabel, "caption", {20, 30, width, 16});
        caption.font = {FontFace::Song, 14};
        caption.text = "\xC9\xE8\xB6\xA8\xB9\xD8\xBB\xFA\xB5\xC4\xCA\xB1\xBC\xE4:";  // 设定关机的时间:
        QtWindow& w = open(form(200, 60, {caption}));
        const auto& label = w.control<QtTransLabel>("caption");
        SCOPED_TRACE("width " + std::to_string(width));
        EXPECT_EQ(difference(shot(w.widget(), w.widget()->rect()), expected(label, w.widget()->size(), false)), "same");
    }
}

}  // namespace
}  // namespace yy::qt::test

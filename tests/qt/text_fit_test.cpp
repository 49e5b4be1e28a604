// Every fixed text of the two windows fits its control at the form's pixel
// size, drawn in the faces the program picks: the caption of the shutdown
// row and the mode names in their one-line labels, the play-mode switch in
// its three lines, the links, and each line of the credits on one line of
// the 232-pixel label (except the few the credits are known to wrap).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "about/about_window.h"
#include "about/credits.h"
#include "app/main_form.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_text.h"
#include "platform/encoding.h"
#include "playback/play_mode.h"
#include "tests/qt/qt_test_support.h"

namespace yy::qt {
namespace {

// Where ink falls when `text` is drawn as the label draws it into its place
// at (0, 0), on a canvas with room to spare to the right and below.
QRect inkOf(const ControlSpec& spec, const QString& text, QSize place) {
    QImage canvas(place.width() + 200, place.height() + 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setFont(fontFor(spec.font));
        p.setPen(Qt::black);
        drawLabelText(p, QRect(QPoint(0, 0), place), text, spec.wrap);
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) > 40) ink |= QRect(x, y, 1, 1);
    return ink;
}

struct Shown {
    const WindowSpec* form;
    const char* control;  // UTF-8
    QString text;
};

const ControlSpec& controlOf(const WindowSpec& form, const char* name) {
    for (const ControlSpec& c : form.controls)
        if (toQString(c.name) == QString::fromUtf8(name)) return c;
    throw std::runtime_error(name);
}

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override { test::testApp(); }
};

TEST_F(TextFitTest, SongFaceHasFullWidthChineseAndHalfWidthLatin) {
    const QFont song = fontFor({FontFace::Song, 14});
    EXPECT_EQ(QFontInfo(song).family(), QStringLiteral("AR PL UMing CN"));
    QFontMetricsF m(song);
    EXPECT_DOUBLE_EQ(m.horizontalAdvance(QStringLiteral("制")), 14.0);
    for (QString half : {QStringLiteral(" "), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("@")})
        EXPECT_DOUBLE_EQ(m.horizontalAdvance(half), 7.0) << qPrintable(half);
}

// The folder the credits name where the settings file has its fixed place.
const Text& fixedFolder() {
    static const Text folder = textFromUtf8("D:\\Program Files\\柚柚音乐\\");
    return folder;
}

TEST_F(TextFitTest, EveryFixedTextFitsItsControl) {
    const WindowSpec& main = MainWindowForm();
    const WindowSpec about = AboutWindowForm(fixedFolder());
    std::vector<Shown> shown;
    for (const WindowSpec* form : {&main, &about})
        for (const ControlSpec& c : form->controls)
            if (c.kind == ControlKind::TransLabel && !c.text.empty() && c.place.height < 200)
                shown.push_back({form, nullptr, toQString(c.text)});
    // What the handlers write into the same labels.
    for (const char* text : {"关机的时间为:", "设定关机的时间:"}) shown.push_back({&main, "透明标签11", QString::fromUtf8(text)});
    for (const char* text : {"设定成功！", "点击可取消", "已成功取消", "点击此处确定"})
        shown.push_back({&main, "透明标签2", QString::fromUtf8(text)});
    for (int mode = 1; mode <= 4; ++mode) shown.push_back({&main, "透明标签15", toQString(*PlayModeName(mode))});

    std::size_t formTexts = 0;
    for (const Shown& s : shown) {
        const ControlSpec* spec = nullptr;
        if (s.control) {
            spec = &controlOf(*s.form, s.control);
        } else {
            // The form's own text: find the control by it.
            for (const ControlSpec& c : s.form->controls)
                if (c.kind == ControlKind::TransLabel && toQString(c.text) == s.text) spec = &c;
            ++formTexts;
        }
        ASSERT_NE(spec, nullptr);
        const QSize place(spec->place.width, spec->place.height);
        const QRect ink = inkOf(*spec, s.text, place);
        SCOPED_TRACE(qPrintable(toQString(spec->name) + QStringLiteral(": ") + s.text));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), place).contains(ink))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " in "
            << place.width() << "x" << place.height();
    }
    EXPECT_GE(formTexts, 10u);  // the panel's and the links' texts were all found
}

TEST_F(TextFitTest, CreditsLinesStayOnOneLineExceptTheLongestOnes) {
    const WindowSpec about = AboutWindowForm(fixedFolder());
    const ControlSpec& credits = controlOf(about, "透明标签1");
    const QStringList lines = toQString(CreditsText(fixedFolder())).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 61);
    const int lineHeight = lineAdvance(fontFor(credits.font));
    const QSize oneLine(credits.place.width, lineHeight);
    for (int number = 1; number <= lines.size(); ++number) {
        const QString& line = lines[number - 1];
        if (line.trimmed().isEmpty() || number == 42 || number == 48 || number == 50) continue;
        const QRect ink = inkOf(credits, line, oneLine);
        EXPECT_TRUE(QRect(QPoint(0, 0), oneLine).contains(ink))
            << "line " << number << " \"" << qPrintable(line) << "\" ink " << ink.width() << "x" << ink.height();
    }
}

}  // namespace
}  // namespace yy::qt

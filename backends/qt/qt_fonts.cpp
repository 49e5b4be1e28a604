#include "backends/qt/qt_fonts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <memory>

#include "backends/qt/font_faces.h"

namespace yy::qt {

namespace {
// AR PL UMing has the Song face's metrics: Chinese characters a full em
// wide, Latin letters, digits and spaces half of it, so the forms' texts
// (and the credits' hand-centred lines) fall as they were laid out.
const QStringList& songFamilies() {
    static const QStringList families{QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")};
    return families;
}
const QStringList& sansFamilies() {
    static const QStringList families{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                                      QStringLiteral("Droid Sans Fallback")};
    return families;
}
}  // namespace

QFont fontFor(const Font& font) {
    QFont f;
    f.setFamilies(font.face == FontFace::Song ? songFamilies() : sansFamilies());
    f.setPixelSize(std::max(1, font.pixelHeight));
    return f;
}

QStringList formFamilies() {
    QStringList families = songFamilies();
    for (const QString& family : sansFamilies())
        if (!families.contains(family)) families.append(family);
    return families;
}

int lineAdvance(const QFont& font) { return std::max(1, font.pixelSize()); }

int baselineIn(const QFont& font, int boxHeight) {
    useFaces();
    QFontMetrics m(font);
    return (boxHeight - (m.ascent() + m.descent())) / 2 + m.ascent();
}

qreal oneLineSqueeze(const QFont& font, const QString& text, int width) {
    // A caption that needs at most this much squeezing is still easy to
    // read; longer texts (a path on the status line) are cut at the edge.
    constexpr qreal kNarrowest = 0.85;
    if (text.isEmpty() || width <= 0) return 1.0;
    useFaces();
    const qreal inkRight = QFontMetricsF(font).tightBoundingRect(text).right();
    if (inkRight <= width) return 1.0;
    const qreal squeeze = width / inkRight;
    return squeeze >= kNarrowest ? squeeze : 1.0;
}

namespace {

QString withLineFeeds(const QString& text) {
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString asOneLine(const QString& text) {
    QString t = withLineFeeds(text);
    return t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

void drawOneLine(QPainter& painter, QPoint origin, const QString& line, qreal squeeze) {
    if (squeeze == 1.0) {
        painter.drawText(origin, line);
        return;
    }
    painter.save();
    painter.translate(origin);
    painter.scale(squeeze, 1.0);
    painter.drawText(QPointF(0, 0), line);
    painter.restore();
}

// The paragraphs of a wrapped label, each laid out with its lines placed in
// a box of `size` at the origin; those starting below the box are left out.
std::vector<std::unique_ptr<QTextLayout>> wrappedParagraphs(const QFont& font, QSize size, const QString& text) {
    std::vector<std::unique_ptr<QTextLayout>> laidOut;
    const int advance = lineAdvance(font);
    const int baseline = baselineIn(font, advance);
    int y = 0;
    const QStringList paragraphs = withLineFeeds(text).split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (y >= size.height()) break;
        if (paragraph.isEmpty()) {
            y += advance;
            continue;
        }
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(size.width());
            line.setPosition(QPointF(0, y));
            y += advance;
        }
        layout->endLayout();
        // QTextLine positions are the line's top; shift so the baseline sits
        // where the fixed advance puts it.
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            line.setPosition(QPointF(0, line.position().y() + baseline - line.ascent()));
        }
        laidOut.push_back(std::move(layout));
    }
    return laidOut;
}

}  // namespace

void drawLabelText(QPainter& painter, const QRect& box, const QString& text, bool wrap) {
    if (text.isEmpty()) return;
    const QFont& font = painter.font();
    if (!wrap) {
        const QString line = asOneLine(text);
        drawOneLine(painter, QPoint(box.left(), box.top() + baselineIn(font, box.height())), line,
                    oneLineSqueeze(font, line, box.width()));
        return;
    }
    for (const auto& layout : wrappedParagraphs(font, box.size(), text)) layout->draw(&painter, box.topLeft());
}

LabelText::LabelText(const QFont& font, QSize box, const QString& text, bool wrap) : font_(font), box_(box) {
    if (text.isEmpty()) return;
    if (!wrap) {
        line_ = asOneLine(text);
        baseline_ = baselineIn(font, box.height());
        squeeze_ = oneLineSqueeze(font, line_, box.width());
        return;
    }
    for (const auto& layout : wrappedParagraphs(font, box, text))
        for (const QGlyphRun& run : layout->glyphRuns()) runs_.push_back({run, run.boundingRect()});
}

void LabelText::draw(QPainter& painter, QPoint at, const QRect& clip) const {
    if (!line_.isEmpty()) {
        painter.setFont(font_);
        drawOneLine(painter, QPoint(at.x(), at.y() + baseline_), line_, squeeze_);
        return;
    }
    // A glyph may reach a little beyond its run's box: a margin of one line.
    const int margin = lineAdvance(font_);
    const QRectF near = QRectF(clip).adjusted(-margin, -margin, margin, margin).translated(-at);
    for (const auto& [run, bounds] : runs_)
        if (near.intersects(bounds)) painter.drawGlyphRun(at, run);
}

}  // namespace yy::qt

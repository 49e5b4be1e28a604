#include "backends/qt/qt_fonts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace yy::qt {

QFont fontFor(const Font& font) {
    QFont f;
    // AR PL UMing has the Song face's metrics: Chinese characters a full
    // em wide, Latin letters, digits and spaces half of it, so the forms'
    // texts (and the credits' hand-centred lines) fall as they were laid out.
    if (font.face == FontFace::Song)
        f.setFamilies({QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                       QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    else
        f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                       QStringLiteral("Droid Sans Fallback")});
    f.setPixelSize(std::max(1, font.pixelHeight));
    return f;
}

int lineAdvance(const QFont& font) { return std::max(1, font.pixelSize()); }

int baselineIn(const QFont& font, int boxHeight) {
    QFontMetrics m(font);
    return (boxHeight - (m.ascent() + m.descent())) / 2 + m.ascent();
}

qreal oneLineSqueeze(const QFont& font, const QString& text, int width) {
    // A caption that needs at most this much squeezing is still easy to
    // read; longer texts (a path on the status line) are cut at the edge.
    constexpr qreal kNarrowest = 0.85;
    if (text.isEmpty() || width <= 0) return 1.0;
    const qreal inkRight = QFontMetricsF(font).tightBoundingRect(text).right();
    if (inkRight <= width) return 1.0;
    const qreal squeeze = width / inkRight;
    return squeeze >= kNarrowest ? squeeze : 1.0;
}

void drawLabelText(QPainter& painter, const QRect& box, const QString& text, bool wrap) {
    if (text.isEmpty()) return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QFont& font = painter.font();
    if (!wrap) {
        t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        const QPoint origin(box.left(), box.top() + baselineIn(font, box.height()));
        const qreal squeeze = oneLineSqueeze(font, t, box.width());
        if (squeeze == 1.0) {
            painter.drawText(origin, t);
            return;
        }
        painter.save();
        painter.translate(origin);
        painter.scale(squeeze, 1.0);
        painter.drawText(QPointF(0, 0), t);
        painter.restore();
        return;
    }
    const int advance = lineAdvance(font);
    const int baseline = baselineIn(font, advance);
    int y = box.top();
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        if (y >= box.bottom() + 1) break;
        if (paragraph.isEmpty()) {
            y += advance;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y - box.top()));
            y += advance;
        }
        layout.endLayout();
        // QTextLine positions are the line's top; shift so the baseline sits
        // where the fixed advance puts it.
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            line.setPosition(QPointF(0, line.position().y() + baseline - line.ascent()));
        }
        layout.draw(&painter, QPointF(box.left(), box.top()));
    }
}

}  // namespace yy::qt

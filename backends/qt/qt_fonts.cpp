#include "backends/qt/qt_fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>

namespace yy::qt {

QFont fontFor(const Font& font) {
    QFont f;
    if (font.face == FontFace::Song)
        f.setFamilies({QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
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

void drawLabelText(QPainter& painter, const QRect& box, const QString& text, bool wrap) {
    if (text.isEmpty()) return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QFont& font = painter.font();
    if (!wrap) {
        t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        painter.drawText(QPoint(box.left(), box.top() + baselineIn(font, box.height())), t);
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

/*
 * Paints the playlist as a scroll area whose vertical bar counts pixels, each row rowHeight()
 * high, and passes clicks, keys and file drops to the QtListView control. QtListView creates the
 * ListWidget and answers its queries: row count, titles, the row under a point, and colours. It
 * reacts to the control's selection and colour changes by repainting the viewport. Row insertions
 * and removals collapse into one queued range update. Only rows crossing the damaged rectangle are
 * converted and drawn.
 */
#include "backends/qt/qt_list_view.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "backends/qt/drop_files.h"
#include "backends/qt/font_faces.h"
#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_window.h"

namespace yy::qt {

namespace {

// Pixels left of each title, also kept free at the right when eliding.
constexpr int kTextIndent = 4;

class ListWidget final : public QAbstractScrollArea {
public:
    ListWidget(QtListView& list, QWidget* parent) : QAbstractScrollArea(parent), list_(list) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        drawsOwnText(*this);  // and so its viewport
        // The viewport does not fill itself; paintEvent fills the damaged area with the list's
        // background.
        viewport()->setAutoFillBackground(false);
        setAcceptDrops(true);
    }

    void updateRange() {
        // The content height is computed in 64 bits and the range is clamped to 0..INT32_MAX. For
        // example, 10,000 rows of 20 pixels in a 400-pixel viewport give a range of 0..199,600.
        const long long content = (long long)list_.rowCount() * list_.rowHeight();
        const int visible = viewport()->height();
        QScrollBar* bar = verticalScrollBar();
        bar->setRange(0, int(std::clamp<long long>(content - visible, 0, INT32_MAX)));
        // At least 1, so a viewport of zero height still gets a valid step.
        bar->setPageStep(std::max(1, visible));
        bar->setSingleStep(list_.rowHeight());
    }

    // Scrolls by the least amount that brings the whole row into view. With 20-pixel rows, a
    // 100-pixel viewport at value 0 and row 7 (top 140), the value becomes 160-100=60.
    void showRow(int row) {
        if (row < 0) return;
        // The range is refreshed first, because a queued update may not have run yet and setValue
        // clamps to the current range.
        updateRange();
        QScrollBar* bar = verticalScrollBar();
        const int top = row * list_.rowHeight();
        if (top < bar->value())
            bar->setValue(top);
        else if (top + list_.rowHeight() > bar->value() + viewport()->height())
            bar->setValue(top + list_.rowHeight() - viewport()->height());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(viewport());
        p.fillRect(event->rect(), toQColor(list_.background()));
        const int h = list_.rowHeight();
        const int scroll = verticalScrollBar()->value();
        // Rows crossing the damaged rectangle, in content pixels: with h=20, scroll 45 and a rect
        // from y=0 to 99, rows 2 to 7 are painted. last is capped at the final row, so an empty
        // list leaves only the background.
        const int first = std::max(0, (event->rect().top() + scroll) / h);
        const int last = std::min(list_.rowCount() - 1, (event->rect().bottom() + scroll) / h);
        if (first > last) return;
        useFaces();
        p.setFont(list_.font());
        const QFontMetrics metrics(list_.font());
        const int baseline = baselineIn(list_.font(), h);
        const int room = std::max(0, viewport()->width() - 2 * kTextIndent);
        const QColor text = toQColor(list_.textColour());
        const QColor textBack = toQColor(list_.textBackground());
        for (int row = first; row <= last; ++row) {
            const int y = row * h - scroll;
            const QString title = list_.shownTitle(row);
            if (!facesCover(title)) coverLater(title, list_.font());
            const QString shown = metrics.elidedText(title, Qt::ElideRight, room);
            const bool selected = row == list_.selection();
            // The selected row is highlighted across its full width in the palette's colours.
            // Other rows get the text background only behind the drawn text, one pixel wider at
            // each side, so the list background shows elsewhere.
            if (selected) {
                p.fillRect(QRect(0, y, viewport()->width(), h), palette().color(QPalette::Highlight));
                p.setPen(palette().color(QPalette::HighlightedText));
            } else {
                const int textWidth = std::min(room, metrics.horizontalAdvance(shown));
                p.fillRect(QRect(kTextIndent - 1, y, textWidth + 2, h), textBack);
                p.setPen(text);
            }
            p.drawText(kTextIndent, y + baseline, shown);
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        updateRange();
    }
    // The viewport is repainted whole rather than shifted, because paintEvent places every row
    // from the bar's current value.
    void scrollContentsBy(int, int) override { viewport()->update(); }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        // Empty space gives -1, which is still passed on, so the control sees clicks below the
        // last row.
        const int row = list_.rowAt(event->position().toPoint().y());
        if (event->button() == Qt::LeftButton)
            list_.userLeftClick(row);
        else if (event->button() == Qt::RightButton)
            list_.userRightClick(row);
    }
    // The second press of a double-click is no second click.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        list_.fireMouseMove();
    }
    // Files and folders from a file manager join the list as the add
    // button's files do.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (CarriesFiles(event->mimeData())) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (CarriesFiles(event->mimeData())) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        if (!CarriesFiles(event->mimeData())) return;
        event->acceptProposedAction();
        list_.userDropFiles(PathsFromDrop(event->mimeData()->urls()));
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Space and Enter play the selected row, Delete removes it, as the
        // left and right clicks on it would; the arrows only move the
        // selection.
        if (pressedByKey(*event, list_)) return;
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            event->accept();
            // A held Delete removes only one row. With no selection nothing happens, but the key
            // is still accepted.
            if (!event->isAutoRepeat() && list_.selection() >= 0) list_.userRightClick(list_.selection());
            return;
        }
        // With no selection (-1), Up gives max(0,-2)=0 and Down gives min(count-1,0)=0, so either
        // arrow starts at the top.
        int row = list_.selection();
        switch (event->key()) {
        case Qt::Key_Up:
            row = std::max(0, row - 1);
            break;
        case Qt::Key_Down:
            row = std::min(list_.rowCount() - 1, row + 1);
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = list_.rowCount() - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        event->accept();
        // On an empty list, row would be 0 or -1, so nothing is selected; the key is still
        // consumed.
        if (list_.rowCount() == 0) return;
        list_.setSelection(row);
        showRow(row);
    }

private:
    QtListView& list_;
};

// The cast holds for widgets adopted by QtListView, which always makes a ListWidget.
ListWidget* listWidget(QWidget* w) { return static_cast<ListWidget*>(w); }

}  // namespace

QtListView::QtListView(const ControlSpec& spec, QtWindow& window)
    : WidgetControl<ListView>(spec), font_(fontFor(spec.font)) {
    adopt(new ListWidget(*this, window.widget()), window);
}

QAbstractScrollArea* QtListView::scrollArea() const { return static_cast<QAbstractScrollArea*>(widget()); }

int QtListView::rowAt(int y) const {
    if (y < 0 || !widget()) return -1;
    // Pixel y plus the scroll value, over the row height: y=30 with value 45 and 20-pixel rows is
    // row 3. Rows past the end give -1.
    const long long row = ((long long)y + scrollArea()->verticalScrollBar()->value()) / rowHeight();
    return row < rowCount() ? int(row) : -1;
}

int QtListView::rowHeight() const {
    // A line advance of 16 pixels gives 20-pixel rows.
    if (rowHeight_ == 0) rowHeight_ = lineAdvance(font_) + 4;
    return rowHeight_;
}

QString QtListView::shownTitle(int row) const { return toQString(rowTitle(row)); }

void QtListView::rowsInserted(int first, int count) {
    rowsChanged();
    qt::rowsInserted(*this, first, count);
}

void QtListView::rowRemoved(int index) {
    rowsChanged();
    qt::rowRemoved(*this, index);
}

void QtListView::rowsChanged() {
    // Before the widget exists there is no range to update.
    if (widget()) updateRangeLater();
}

// Rows arrive one at a time (10,000 at a start): the scroll range and the
// repaint follow once, when the program is idle again.
void QtListView::updateRangeLater() {
    // Cleared inside the queued call before it does its work, so a change arriving after that
    // schedules a fresh update.
    if (rangePending_) return;
    rangePending_ = true;
    // Posted with the widget as its context object, so Qt drops the call if the widget is
    // destroyed first.
    QMetaObject::invokeMethod(
        widget(),
        [this] {
            rangePending_ = false;
            if (!widget()) return;
            listWidget(widget())->updateRange();
            listWidget(widget())->viewport()->update();
        },
        Qt::QueuedConnection);
}

void QtListView::selectionChanged() {
    // selectionMoved is called even when no widget exists to repaint.
    if (widget()) listWidget(widget())->viewport()->update();
    selectionMoved(*this);
}

void QtListView::playerRowChanged(int oldRow) { playerRowMoved(*this, oldRow); }

void QtListView::coloursChanged() {
    if (widget()) listWidget(widget())->viewport()->update();
}

}  // namespace yy::qt

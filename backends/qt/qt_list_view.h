#pragma once
// ListView: the playlist, one uniform row per title, painted only where
// rows show, so long lists cost nothing. Clicks report the row under the
// pointer (or empty space) to the control, which selects and fires.
#include <QFont>
#include <QString>
#include <vector>

#include "backends/qt/qt_widget_control.h"

class QAbstractScrollArea;

namespace yy::qt {

class QtWindow;

class QtListView final : public WidgetControl<ListView> {
public:
    QtListView(const ControlSpec& spec, QtWindow& window);

    QAbstractScrollArea* scrollArea() const;
    const QFont& font() const { return font_; }
    // Measured from the font at first use, so the font loads when the first
    // row is drawn, not while the window is being built.
    int rowHeight() const;
    // A row's title as shown; converted when drawn, so a long list costs
    // nothing until its rows come into view.
    QString shownTitle(int row) const;
    // The row under a point of the visible area, or -1 for empty space.
    int rowAt(int y) const;

protected:
    void rowsInserted(int first, int count) override;
    void rowRemoved(int index) override;
    void selectionChanged() override;
    void coloursChanged() override;
    void playerRowChanged(int oldRow) override;

private:
    void rowsChanged();
    void updateRangeLater();

    QFont font_;
    mutable int rowHeight_ = 0;
    bool rangePending_ = false;
};

}  // namespace yy::qt

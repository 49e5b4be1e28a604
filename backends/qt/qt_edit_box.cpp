#include "backends/qt/qt_edit_box.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QValidator>

#include "backends/qt/font_faces.h"
#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_dialogs.h"
#include "backends/qt/qt_fonts.h"
#include "backends/qt/qt_text.h"
#include "backends/qt/qt_window.h"

namespace yy::qt {

namespace {

// Checks every edit (typing, pasting, dropping) against the control's rule
// for what was inserted. Deleting is always allowed.
class InsertionRule final : public QValidator {
public:
    InsertionRule(const EditBox& box, QLineEdit& edit) : QValidator(&edit), box_(box), before_(edit.text()) {
        // The edit has already changed its text when it asks; remember the
        // text of the last change it kept.
        connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    }

    State validate(QString& input, int&) const override {
        const QString& before = before_;
        // What the edit inserted: the new text without the prefix and suffix
        // it shares with the old one.
        qsizetype prefix = 0;
        while (prefix < input.size() && prefix < before.size() && input[prefix] == before[prefix]) ++prefix;
        qsizetype suffix = 0;
        while (suffix < input.size() - prefix && suffix < before.size() - prefix &&
               input[input.size() - 1 - suffix] == before[before.size() - 1 - suffix])
            ++suffix;
        const QString typed = input.mid(prefix, input.size() - prefix - suffix);
        if (typed.isEmpty()) return Acceptable;
        const QString rest = input.left(prefix) + input.right(suffix);
        return box_.acceptsInsertion(toText(rest), toText(typed)) ? Acceptable : Invalid;
    }

private:
    const EditBox& box_;
    QString before_;
};

class EditWidget final : public QLineEdit {
public:
    EditWidget(QtEditBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {
        setFrame(false);
        setFont(parent->font());
        setPalette(parent->palette());
        setTextMargins(0, 0, 0, 0);
        setFocusPolicy(parent->focusPolicy());
        setText(toQString(box.text()));
        setValidator(new InsertionRule(box, *this));
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { box_.userEdited(toText(text)); });
    }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        box_.focusLost();
    }

private:
    QtEditBox& box_;
};

// The box's place on the window: its face until the line edit is made,
// then the line edit's parent.
class EditHost final : public QWidget {
public:
    EditHost(QtEditBox& box, QWidget* parent) : QWidget(parent), box_(box) {
        const ControlSpec& spec = box.spec();
        setFont(fontFor(spec.font));
        QPalette pal = palette();
        pal.setColor(QPalette::Text, toQColor(spec.colour));
        if (spec.hasBackground) pal.setColor(QPalette::Base, toQColor(spec.background));
        setPalette(pal);
        setCursor(Qt::IBeamCursor);
        setAttribute(Qt::WA_InputMethodEnabled);
    }

    QLineEdit* edit() {
        if (!edit_) {
            useChineseStandardTexts();  // for the edit's context menu
            useFaces();  // the toolkit lays the edit's text out as it is set
            edit_ = new EditWidget(box_, this);
            nameLineEdit(box_.window(), box_, *edit_);
            edit_->setGeometry(rect());
            edit_->show();
            // Tab goes on from the edit as it would from the box.
            QWidget::setTabOrder(this, edit_);
            setFocusProxy(edit_);
            update();
        }
        return edit_;
    }
    bool made() const { return edit_ != nullptr; }
    void showText() {
        if (edit_) {
            const QString shown = toQString(box_.text());
            if (edit_->text() != shown) edit_->setText(shown);
        } else {
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (edit_) return;
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        if (box_.text().empty()) return;
        useFaces();
        p.setPen(palette().color(QPalette::Text));
        p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   toQString(box_.text()));
    }
    void resizeEvent(QResizeEvent*) override {
        if (edit_) edit_->setGeometry(rect());
    }
    void focusInEvent(QFocusEvent* event) override { edit()->setFocus(event->reason()); }
    void mousePressEvent(QMouseEvent* event) override { forward(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { forward(event); }
    // Keys and input-method text reach the line edit directly: taking the
    // focus makes it, and it is the host's focus proxy from then on. What
    // it leaves unhandled comes up here on its way to the window (Esc
    // closes it) and must go on there, never back down.
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (edit_) {
            event->ignore();
            return;
        }
        QCoreApplication::sendEvent(edit(), event);
    }

private:
    void forward(QMouseEvent* event) {
        QLineEdit* e = edit();
        e->setFocus(Qt::MouseFocusReason);
        QCoreApplication::sendEvent(e, event);
    }

    QtEditBox& box_;
    QPointer<QLineEdit> edit_;
};

EditHost* hostOf(QWidget* w) { return static_cast<EditHost*>(w); }

}  // namespace

QtEditBox::QtEditBox(const ControlSpec& spec, QtWindow& window) : WidgetControl<EditBox>(spec), window_(window) {
    adopt(new EditHost(*this, window.widget()), window);
}

QLineEdit* QtEditBox::lineEdit() const { return widget() ? hostOf(widget())->edit() : nullptr; }

bool QtEditBox::editMade() const { return widget() && hostOf(widget())->made(); }

void QtEditBox::textChanged() {
    if (widget()) hostOf(widget())->showText();
}

}  // namespace yy::qt

/*
 * Makes the details text readable by a screen reader as a read-only, multi-line text field with an
 * invisible caret. The constructor installs, once per process, an accessibility factory that gives
 * each DetailsLabel a DetailsLabelAccessible. That interface reads the label's readableText and
 * caret, and answers line queries itself so that each line ends after its line break. setDetails
 * and setCaret send Qt's text-update and cursor events, and keyPressEvent moves the caret through
 * setCaret, so every caret move from the keyboard is announced.
 */
#include "ui/details/detailslabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <algorithm>

namespace calvora {

namespace {

// The widget is exposed with a text interface but without selections, character geometry or
// attributes.
class DetailsLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit DetailsLabelAccessible(DetailsLabel* text)
        : QAccessibleWidget(text, QAccessible::EditableText) {}

    // Hands out the text interface from this same object, so Qt finds the caret and line queries
    // here; every other interface comes from the widget base.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // Adds read-only, multi-line and selectable to the widget's own state, so a screen reader
    // treats the label as a field it can walk through but not edit.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    // No selection: the text is only read.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}

    // The caret lives in the label; a move asked for by the screen reader goes through setCaret,
    // which clamps it and announces it.
    int cursorPosition() const override { return label()->caret(); }
    void setCursorPosition(int position) override { label()->setCaret(position); }
    // Offsets refer to readableText, so trailing line breaks never fall in a range; mid clips a
    // range that runs past the end.
    QString text(int startOffset, int endOffset) const override {
        return label()->readableText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(label()->readableText().size()); }
    // A line ends after its line break, as screen readers expect; other units as Qt finds them.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        if (!byLine(type)) {
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        }
        // In "ab\ncd", offset 4 has line start 3 and gives "cd" with offsets 3 and 5; offset 1
        // gives "ab\n" with offsets 0 and 3.
        return line(lineStartAt(offset), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        if (!byLine(type)) {
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        }
        const int start = lineStartAt(offset);
        // The first line has nothing before it, which is reported as an empty string with both
        // offsets -1.
        if (start == 0) {
            *startOffset = *endOffset = -1;
            return {};
        }
        // start - 1 is the break that ends the previous line, so its line start is that line's
        // start.
        return line(lineStartAt(start - 1), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        if (!byLine(type)) {
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        }
        int end = 0;
        // Only the current line's end is needed here; startOffset is written now and overwritten
        // below.
        line(lineStartAt(offset), startOffset, &end);
        // A line that runs to the end of the text is the last one, so nothing follows it.
        if (end >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return line(end, startOffset, endOffset);
    }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text: a screen reader speaks a line run by run.
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  private:
    DetailsLabel* label() const { return static_cast<DetailsLabel*>(widget()); }
    // Paragraphs are treated as lines, since a line break is the only separator the text has.
    static bool byLine(QAccessible::TextBoundaryType type) {
        return type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
    }
    int lineStartAt(int offset) const {
        const QString all = label()->readableText();
        offset = std::clamp(offset, 0, static_cast<int>(all.size()));
        // Searching back from offset - 1 finds the break that ends the previous line, or -1 on the
        // first line, which gives 0. An offset just past a break starts the new line: offset 3 in
        // "ab\ncd" gives 3.
        return offset == 0 ? 0
                           : static_cast<int>(all.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
    }
    // The line from `start` to its line break, the break included.
    QString line(int start, int* startOffset, int* endOffset) const {
        const QString all = label()->readableText();
        // Without a later break the line runs to the end of the text.
        const int lineBreak = static_cast<int>(all.indexOf(QLatin1Char('\n'), start));
        *startOffset = start;
        *endOffset = lineBreak < 0 ? static_cast<int>(all.size()) : lineBreak + 1;
        return all.mid(*startOffset, *endOffset - *startOffset);
    }
};

// Qt asks each installed factory with the object's class name; this one answers only for
// DetailsLabel widgets and returns null for every other object.
QAccessibleInterface* detailsLabelFactory(const QString& key, QObject* object) {
    if (key == QLatin1String(DetailsLabel::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new DetailsLabelAccessible(static_cast<DetailsLabel*>(object));
    }
    return nullptr;
}

}  // namespace

DetailsLabel::DetailsLabel(QWidget* parent) : QLabel(parent) {
    // A function-local static runs the lambda on the first construction only, so the factory is
    // installed once however many labels are made.
    static const bool installed = [] {
        QAccessible::installFactory(detailsLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // A label draws no focus frame, so having the focus changes nothing on screen.
    setFocusPolicy(Qt::StrongFocus);
}

void DetailsLabel::setDetails(const QString& text) {
    // The old text is read before setText so the update event can carry both the old and the new
    // text.
    const QString old = readableText();
    setText(text);
    // The caret is reset without a cursor event.
    m_caret = 0;
    // An unchanged readable text sends no update event.
    if (old == readableText()) return;
    QAccessibleTextUpdateEvent update(this, 0, old, readableText());
    QAccessible::updateAccessibility(&update);
}

QString DetailsLabel::readableText() const {
    QString all = text();
    while (all.endsWith(QLatin1Char('\n'))) all.chop(1);
    return all;
}

void DetailsLabel::setCaret(int offset) {
    // Out-of-range offsets are clamped: Left at offset 0 asks for -1 and stays at 0, yet a cursor
    // event is still sent.
    m_caret = std::clamp(offset, 0, static_cast<int>(readableText().size()));
    QAccessibleTextCursorEvent moved(this, m_caret);
    QAccessible::updateAccessibility(&moved);
}

void DetailsLabel::keyPressEvent(QKeyEvent* event) {
    const QString all = readableText();
    // The start of the line that holds `offset`; QString would count a negative start from the end.
    const auto startOfLineBefore = [&all](int offset) {
        return offset <= 0 ? 0
                           : static_cast<int>(all.lastIndexOf(QLatin1Char('\n'), offset - 1)) + 1;
    };
    const auto lineEndFrom = [&all](int from) {
        const int at = static_cast<int>(all.indexOf(QLatin1Char('\n'), from));
        return at < 0 ? static_cast<int>(all.size()) : at;
    };
    const int lineStart = startOfLineBefore(m_caret);
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int end = static_cast<int>(all.size());
    switch (event->key()) {
        case Qt::Key_Up:
            // Up goes to the start of the previous line, found from the break just before
            // lineStart; on the first line the caret stays.
            if (lineStart > 0) setCaret(startOfLineBefore(lineStart - 1));
            break;
        case Qt::Key_Down:
            // Down goes just past the current line's break: in "ab\ncd" with the caret at 1, the
            // break is at 2, so the caret moves to 3. On the last line the end equals the length
            // and the caret stays.
            if (lineEndFrom(m_caret) < end) setCaret(lineEndFrom(m_caret) + 1);
            break;
        case Qt::Key_Left:
            setCaret(m_caret - 1);
            break;
        case Qt::Key_Right:
            setCaret(m_caret + 1);
            break;
        case Qt::Key_Home:
            setCaret(control ? 0 : lineStart);
            break;
        case Qt::Key_End:
            // End without Control stops on the line's break, not past it, so the caret stays on
            // its line.
            setCaret(control ? end : lineEndFrom(m_caret));
            break;
        case Qt::Key_PageUp:
            setCaret(0);
            break;
        case Qt::Key_PageDown:
            setCaret(end);
            break;
        default:
            // Other keys are left to QLabel and are not accepted here.
            QLabel::keyPressEvent(event);
            return;
    }
    // Handled keys are accepted so they go no further to the dialog.
    event->accept();
}

}  // namespace calvora

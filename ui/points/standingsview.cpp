#include "ui/points/standingsview.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPalette>
#include <QScrollBar>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "ui/points/standingsaccessible.h"

namespace calvora {

namespace {

// The page's one table: its column header row, then per section a blank row and the heading
// row when the section has a heading, then a row per team.
QTextTable* pageTable(QTextDocument* document) {
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
    }
    return nullptr;
}

// A complete palette (every role of every group set) with the colours given, the same one for the
// same colours. Qt gives a widget a complete palette as it is; any other it resolves into a copy
// of the widget's own, under a cache key of its own.
QPalette sharedCompletePalette(const QPalette& colours) {
    // A view passes through two as its window is made; a change of the desktop's palette brings
    // two more.
    constexpr qsizetype kKept = 4;
    static QList<QPalette> made;
    for (const QPalette& palette : made) {
        if (palette == colours) return palette;
    }
    QPalette complete = colours;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            complete.setBrush(group, role, colours.brush(group, role));
        }
    }
    made.prepend(complete);
    if (made.size() > kKept) made.removeLast();
    return complete;
}

}  // namespace

StandingsView::StandingsView(QWidget* parent)
    : QTextBrowser(parent), m_accessibility(std::make_unique<StandingsAccessibility>(this)) {
    static const bool installed = [] {
        QAccessible::installFactory(StandingsViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

StandingsView::~StandingsView() = default;

void StandingsView::setStandings(std::vector<StandingsSection> sections) {
    m_accessibility->reset();
    // A rebuild (F5) keeps the reader where it was: the same group, row and column, as far as
    // the new standings have them.
    Cell keep = m_current;
    std::optional<std::string> group;
    if (keep.section < static_cast<int>(m_sections.size())) group = m_sections[keep.section].heading;
    m_sections = std::move(sections);
    m_current = {};
    if (m_sections.empty()) return;
    const auto same = std::find_if(m_sections.begin(), m_sections.end(),
                                   [&group](const StandingsSection& s) { return s.heading == group; });
    if (same != m_sections.end()) {
        keep.section = static_cast<int>(same - m_sections.begin());
    } else {
        keep = {};
    }
    setCurrentCell(keep);
}

void StandingsView::setCurrentCell(Cell cell) {
    if (m_sections.empty()) return;
    cell.section = std::clamp(cell.section, 0, static_cast<int>(m_sections.size()) - 1);
    const int rows = static_cast<int>(m_sections[cell.section].rows.size());
    cell.row = std::clamp(cell.row, 0, rows - 1);
    cell.column = std::clamp(cell.column, 0, static_cast<int>(kStandingsColumns.size()) - 1);
    m_current = cell;
    // Into view: the page is taller than the window.
    const QRect shown = pageCellRect(pageRowOf(cell.section, cell.row), cell.column);
    if (shown.isValid()) {
        QScrollBar* bar = verticalScrollBar();
        if (shown.top() < 0) bar->setValue(bar->value() + shown.top());
        if (shown.bottom() > viewport()->height()) {
            bar->setValue(bar->value() + shown.bottom() - viewport()->height());
        }
    }
    announceCurrentCell();
}

void StandingsView::announceCurrentCell() {
    if (m_sections.empty() || !hasFocus()) return;
    QAccessibleEvent focus(
        m_accessibility->cell(m_current.section, m_current.row, m_current.column),
        QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void StandingsView::keyPressEvent(QKeyEvent* event) {
    if (m_sections.empty()) {
        QTextBrowser::keyPressEvent(event);
        return;
    }
    Cell to = m_current;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const int lastColumn = static_cast<int>(kStandingsColumns.size()) - 1;
    switch (event->key()) {
        case Qt::Key_Up:
            // From a section's first team to the last team of the one before.
            if (to.row > 0) {
                --to.row;
            } else if (to.section > 0) {
                --to.section;
                to.row = static_cast<int>(m_sections[to.section].rows.size()) - 1;
            }
            break;
        case Qt::Key_Down:
            if (to.row + 1 < static_cast<int>(m_sections[to.section].rows.size())) {
                ++to.row;
            } else if (to.section + 1 < static_cast<int>(m_sections.size())) {
                ++to.section;
                to.row = 0;
            }
            break;
        case Qt::Key_Left:
            to.column = std::max(to.column - 1, 0);
            break;
        case Qt::Key_Right:
            to.column = std::min(to.column + 1, lastColumn);
            break;
        // A group's table at a time: its first team, in the same column.
        case Qt::Key_PageDown:
            if (to.section + 1 < static_cast<int>(m_sections.size())) to = {to.section + 1, 0, to.column};
            break;
        case Qt::Key_PageUp:
            if (to.section > 0) to = {to.section - 1, 0, to.column};
            break;
        case Qt::Key_Home:
            to = control ? Cell{} : Cell{to.section, to.row, 0};
            break;
        case Qt::Key_End:
            if (control) {
                to.section = static_cast<int>(m_sections.size()) - 1;
                to.row = static_cast<int>(m_sections[to.section].rows.size()) - 1;
            }
            to.column = lastColumn;
            break;
        default:
            QTextBrowser::keyPressEvent(event);
            return;
    }
    event->accept();
    setCurrentCell(to);
}

void StandingsView::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    // After Qt has told a screen reader that the view has the focus, so the cell is said last.
    QTimer::singleShot(0, this, [this] { announceCurrentCell(); });
}

void StandingsView::changeEvent(QEvent* event) {
    QTextBrowser::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) return;
    // The style files its drawings of a scroll bar in Qt's pixmap cache under the palette's key.
    // Inherited, each window's scroll bars had a palette of their own, and every points window
    // left its drawings in the cache when it closed; shared, the next window draws with them.
    // The colours are those the bars would inherit: the view's in the roles that the view or its
    // window set, the others their own class's.
    QPalette::ResolveMask inherited = 0;
    for (const QWidget* w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        inherited |= w->palette().resolveMask();
    }
    QPalette colours = palette();
    colours.setResolveMask(inherited);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setPalette(sharedCompletePalette(colours.resolve(QApplication::palette(bar))));
    }
}

int StandingsView::pageRowOf(int section, int row) const {
    int pageRow = 1;
    for (int s = 0; s < section; ++s) {
        pageRow += (m_sections[s].heading ? 2 : 0) + static_cast<int>(m_sections[s].rows.size());
    }
    return pageRow + (m_sections[section].heading ? 2 : 0) + row;
}

QRect StandingsView::pageCellRect(int pageRow, int column) const {
    QTextTable* table = pageTable(document());
    if (!table || pageRow >= table->rows() || column >= table->columns()) return {};
    const QTextTableCell cell = table->cellAt(pageRow, column);
    if (!cell.isValid()) return {};
    return cursorRect(cell.firstCursorPosition()).united(cursorRect(cell.lastCursorPosition()));
}

QRect StandingsView::cellRect(Cell cell) const {
    const QRect r = pageCellRect(pageRowOf(cell.section, cell.row), cell.column);
    return r.isValid() ? QRect(viewport()->mapToGlobal(r.topLeft()), r.size()) : QRect();
}

QRect StandingsView::headingRect(int section) const {
    const QRect r = pageCellRect(pageRowOf(section, 0) - 1, 0);
    return r.isValid() ? QRect(viewport()->mapToGlobal(r.topLeft()), r.size()) : QRect();
}

QRect StandingsView::columnHeaderRect(int column) const {
    const QRect r = pageCellRect(0, column);
    return r.isValid() ? QRect(viewport()->mapToGlobal(r.topLeft()), r.size()) : QRect();
}

}  // namespace calvora

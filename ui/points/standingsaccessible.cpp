/*
 * Presents the standings view to screen readers as a tree of accessible parts. The view's pane
 * has, for each section, a heading when the section has one, followed by a table. Each table has
 * its column headers and then its cells, and each cell points back to its column header and its
 * row header. StandingsAccessibility makes each part on first request, keyed by kind, section, row
 * and column, and registers it with Qt so that later requests get the same object; reset() deletes
 * them all. A part keeps only a guarded pointer to the view and its indices, and it reads text and
 * rectangles from the view on every call. StandingsViewFactory attaches the pane to the view.
 */
#include "ui/points/standingsaccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "ui/points/standingsview.h"

namespace calvora {

namespace {

// The column count used in the tables' child index arithmetic, taken from the length of the column
// name list.
constexpr int kColumns = static_cast<int>(kStandingsColumns.size());

// A part of the standings: it lives as long as the view and the standings it was made for.
class StandingsPart : public QAccessibleInterface {
  public:
    StandingsPart(StandingsView* view, int section) : m_view(view), m_section(section) {}

    bool isValid() const override {
        // Only the section index is checked against the current standings. The guarded pointer
        // turns null once the view is deleted.
        return m_view && m_section < static_cast<int>(m_view->standings().size());
    }
    // Parts are not QObjects, so none is returned.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        // A part is reported invisible when its view is gone or hidden.
        if (!m_view || !m_view->isVisible()) s.invisible = true;
        return s;
    }

  protected:
    // The standings are read anew on each call, so text follows what the view holds now.
    const StandingsSection& section() const { return m_view->standings()[m_section]; }
    StandingsAccessibility& tree() const { return m_view->accessibility(); }

    QPointer<StandingsView> m_view;
    int m_section;
};

// A part with no children of its own.
class StandingsLeaf : public StandingsPart {
  public:
    using StandingsPart::StandingsPart;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

class SectionHeading : public StandingsLeaf {
  public:
    using StandingsLeaf::StandingsLeaf;
    QAccessibleInterface* parent() const override {
        // Headings and tables both hang directly under the view's own interface.
        return QAccessible::queryAccessibleInterface(m_view);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromStdString(section().heading.value_or(""))
                                      : QString();
    }
    QRect rect() const override { return m_view->headingRect(m_section); }
    QAccessible::Role role() const override { return QAccessible::Heading; }
};

class ColumnHeader : public StandingsLeaf {
  public:
    ColumnHeader(StandingsView* view, int section, int column)
        : StandingsLeaf(view, section), m_column(column) {}
    // The parent is looked up through the tree, so it is the same registered table object that
    // lists this header.
    QAccessibleInterface* parent() const override { return tree().table(m_section); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromLatin1(kStandingsColumns[m_column])
                                      : QString();
    }
    // The header's rectangle is asked for by column alone.
    QRect rect() const override { return m_view->columnHeaderRect(m_column); }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }

  private:
    int m_column;
};

// What heads a team's row: the team and its group, so that a screen reader's "where am I" on any
// of the row's cells names the group too.
class RowHeader : public StandingsLeaf {
  public:
    RowHeader(StandingsView* view, int section, int row)
        : StandingsLeaf(view, section), m_row(row) {}
    QAccessibleInterface* parent() const override { return tree().table(m_section); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        // The team is the row's first column, and the group follows it. For example, "Rovers" in
        // "Group A" reads "Rovers, Group A"; without a heading it reads just "Rovers".
        const QString team = QString::fromStdString(section().rows[m_row][0]);
        const std::optional<std::string>& heading = section().heading;
        return heading ? team + QStringLiteral(", ") + QString::fromStdString(*heading) : team;
    }
    // A row header covers the row's first cell.
    QRect rect() const override { return m_view->cellRect({m_section, m_row, 0}); }
    QAccessible::Role role() const override { return QAccessible::RowHeader; }

  private:
    int m_row;
};

class TeamCell : public StandingsLeaf, public QAccessibleTableCellInterface {
  public:
    TeamCell(StandingsView* view, int section, int row, int column)
        : StandingsLeaf(view, section), m_row(row), m_column(column) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        // Only the table cell interface is offered; any other type gives null.
        if (t == QAccessible::TableCellInterface) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override { return tree().table(m_section); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString::fromStdString(section().rows[m_row][m_column])
                                      : QString();
    }
    QRect rect() const override { return m_view->cellRect({m_section, m_row, m_column}); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s = StandingsPart::state();
        s.focusable = true;
        // Focused only while the view has focus and its current cell is this one, the same cell
        // focusChild returns.
        s.focused = m_view && m_view->hasFocus() &&
                    m_view->currentCell() == StandingsView::Cell{m_section, m_row, m_column};
        return s;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        return {tree().columnHeader(m_section, m_column)};
    }
    // Qt's bridge answers a screen reader's question for a row's header with the header of the
    // row's first cell.
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        return {tree().rowHeader(m_section, m_row)};
    }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The table is the same registered part that lists the cell as its child.
    QAccessibleInterface* table() const override { return tree().table(m_section); }

  private:
    int m_row, m_column;
};

class SectionTable : public StandingsPart, public QAccessibleTableInterface {
  public:
    using StandingsPart::StandingsPart;

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    // The column headers, then the cells row by row.
    QAccessibleInterface* child(int index) const override {
        // For example, with 4 columns, index 2 is the third column header, and index 9 is row
        // 9/4-1 = 1, column 9%4 = 1.
        if (index < 0 || index >= childCount()) return nullptr;
        if (index < kColumns) return tree().columnHeader(m_section, index);
        return tree().cell(m_section, index / kColumns - 1, index % kColumns);
    }
    // One row's worth of column headers comes before the rows of cells.
    int childCount() const override { return kColumns * (rowCount() + 1); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The search works because child(i) returns the same registered object each time; parts
        // that were not made yet are made along the way.
        for (int i = 0; i < childCount(); ++i) {
            if (this->child(i) == child) return i;
        }
        return -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        // A section with no heading is named "Standings".
        return QString::fromStdString(section().heading.value_or("Standings"));
    }
    QRect rect() const override {
        // With no rows the rectangle is empty. Otherwise it spans from the first row's first cell
        // to the last row's last cell.
        if (rowCount() == 0) return {};
        return m_view->cellRect({m_section, 0, 0})
            .united(m_view->cellRect({m_section, rowCount() - 1, kColumns - 1}));
    }
    QAccessible::Role role() const override { return QAccessible::Table; }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns) return nullptr;
        return tree().cell(m_section, row, column);
    }
    int columnCount() const override { return kColumns; }
    int rowCount() const override {
        // A stale section counts as having no rows, so cellAt and rect give nothing for it.
        return isValid() ? static_cast<int>(section().rows.size()) : 0;
    }
    QString columnDescription(int column) const override {
        return column >= 0 && column < kColumns ? QString::fromLatin1(kStandingsColumns[column])
                                                : QString();
    }
    QString rowDescription(int row) const override {
        return row >= 0 && row < rowCount() ? QString::fromStdString(section().rows[row][0])
                                            : QString();
    }
    // Nothing is selected: the standings are only read.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

class StandingsViewAccessible : public QAccessibleWidget {
  public:
    explicit StandingsViewAccessible(StandingsView* view)
        : QAccessibleWidget(view, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override {
        // The fallback name is used only when no accessible name has been set on the widget.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return QStringLiteral("Standings");
        }
        return QAccessibleWidget::text(t);
    }

    // The pane's children come from the tree, which the view owns.
    int childCount() const override { return tree().childCount(); }
    QAccessibleInterface* child(int index) const override { return tree().child(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return tree().indexOfChild(child);
    }
    QAccessibleInterface* focusChild() const override {
        const auto* view = static_cast<StandingsView*>(widget());
        // There is nothing to focus while the view lacks focus or holds no sections. Otherwise the
        // current cell's part is returned, made on the spot if needed.
        if (!view->hasFocus() || view->standings().empty()) return nullptr;
        const StandingsView::Cell c = view->currentCell();
        return tree().cell(c.section, c.row, c.column);
    }

  private:
    StandingsAccessibility& tree() const {
        return static_cast<StandingsView*>(widget())->accessibility();
    }
};

}  // namespace

void StandingsAccessibility::reset() {
    // Each registered part is deleted through Qt by its id. Once the map is cleared, every later
    // request makes a fresh part for the standings as they are then.
    for (const auto& made : m_made) QAccessible::deleteAccessibleInterface(made.second);
    m_made.clear();
}

int StandingsAccessibility::childCount() const {
    int count = 0;
    // A section with a heading counts as two children (heading and table); one without counts as
    // one.
    for (const StandingsSection& section : m_view->standings()) count += section.heading ? 2 : 1;
    return count;
}

QAccessibleInterface* StandingsAccessibility::child(int index) {
    const auto& sections = m_view->standings();
    for (int s = 0; s < static_cast<int>(sections.size()); ++s) {
        // Each present child uses up one index. With a headed section and then a plain one, index
        // 2 passes heading(0) and table(0) and lands on table(1).
        if (sections[s].heading && index-- == 0) return heading(s);
        if (index-- == 0) return table(s);
    }
    return nullptr;
}

int StandingsAccessibility::indexOfChild(const QAccessibleInterface* child) {
    // A linear search over child(i), which makes any part not yet made.
    for (int i = 0; i < childCount(); ++i) {
        if (this->child(i) == child) return i;
    }
    return -1;
}

QAccessibleInterface* StandingsAccessibility::heading(int section) {
    // Fields a kind does not use stay zero, so two equal requests find the same entry.
    return made({Kind::Heading, section, 0, 0});
}

QAccessibleInterface* StandingsAccessibility::table(int section) {
    return made({Kind::Table, section, 0, 0});
}

QAccessibleInterface* StandingsAccessibility::columnHeader(int section, int column) {
    return made({Kind::ColumnHeader, section, 0, column});
}

QAccessibleInterface* StandingsAccessibility::rowHeader(int section, int row) {
    return made({Kind::RowHeader, section, row, 0});
}

QAccessibleInterface* StandingsAccessibility::cell(int section, int row, int column) {
    return made({Kind::Cell, section, row, column});
}

QAccessibleInterface* StandingsAccessibility::made(const Key& key) {
    if (const auto found = m_made.find(key); found != m_made.end()) {
        // The map keeps Qt's ids rather than pointers, and Qt resolves an id to the part it
        // registered.
        return QAccessible::accessibleInterface(found->second);
    }
    // The key's fields are unpacked to choose the part's class and its constructor arguments.
    const auto [kind, section, row, column] = key;
    QAccessibleInterface* part = nullptr;
    switch (kind) {
        case Kind::Heading:
            part = new SectionHeading(m_view, section);
            break;
        case Kind::Table:
            part = new SectionTable(m_view, section);
            break;
        case Kind::ColumnHeader:
            part = new ColumnHeader(m_view, section, column);
            break;
        case Kind::Cell:
            part = new TeamCell(m_view, section, row, column);
            break;
        case Kind::RowHeader:
            part = new RowHeader(m_view, section, row);
            break;
    }
    // Registered, so that screen readers can refer to it; deleted in reset().
    m_made.emplace(key, QAccessible::registerAccessibleInterface(part));
    // A part is returned to its first caller directly; later requests reach it through its id.
    return part;
}

QAccessibleInterface* StandingsViewFactory(const QString& key, QObject* object) {
    // Answers only for a widget whose class name Qt gives as the view's own, taken from its
    // meta-object.
    if (key == QLatin1String(StandingsView::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new StandingsViewAccessible(static_cast<StandingsView*>(object));
    }
    return nullptr;
}

}  // namespace calvora

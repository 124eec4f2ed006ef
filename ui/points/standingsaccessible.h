#pragma once

#include <QAccessible>
#include <QList>
#include <map>
#include <tuple>

namespace calvora {

class StandingsView;

// What a screen reader finds under the standings view: per section a heading (when the section
// has one) and a table of the section's teams, whose column headers come first among its
// children. The interfaces are made when first asked for and dropped when the standings change.
class StandingsAccessibility {
  public:
    explicit StandingsAccessibility(StandingsView* view) : m_view(view) {}
    ~StandingsAccessibility() { reset(); }
    StandingsAccessibility(const StandingsAccessibility&) = delete;
    StandingsAccessibility& operator=(const StandingsAccessibility&) = delete;

    void reset();

    // The view's children, in page order.
    int childCount() const;
    QAccessibleInterface* child(int index);
    int indexOfChild(const QAccessibleInterface* child);

    QAccessibleInterface* heading(int section);
    QAccessibleInterface* table(int section);
    QAccessibleInterface* columnHeader(int section, int column);
    // Not among the table's children: the team's cell is what the page shows.
    QAccessibleInterface* rowHeader(int section, int row);
    QAccessibleInterface* cell(int section, int row, int column);

    StandingsView* view() const { return m_view; }

  private:
    enum class Kind { Heading, Table, ColumnHeader, RowHeader, Cell };
    using Key = std::tuple<Kind, int, int, int>;
    QAccessibleInterface* made(const Key& key);

    StandingsView* m_view;
    std::map<Key, QAccessible::Id> m_made;
};

// The view's own interface: a panel whose children are the headings and tables.
QAccessibleInterface* StandingsViewFactory(const QString& key, QObject* object);

}  // namespace calvora

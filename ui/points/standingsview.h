#pragma once

#include <QTextBrowser>
#include <memory>
#include <vector>

#include "core/pointspage.h"

namespace calvora {

class StandingsAccessibility;

// The points window's page view. It shows the page as any text browser does; for the keyboard
// and a screen reader it also keeps the standings it shows, a section per group, and a current
// cell that the arrow keys move. A screen reader is told each section as a heading and a table
// with column headers and a row per team, and the current cell as the focus. Nothing of this
// is drawn: the page looks as it would without it.
class StandingsView : public QTextBrowser {
    Q_OBJECT
  public:
    explicit StandingsView(QWidget* parent = nullptr);
    ~StandingsView() override;

    struct Cell {
        int section = 0, row = 0, column = 0;
        bool operator==(const Cell& o) const {
            return section == o.section && row == o.row && column == o.column;
        }
    };

    // The standings the page now shows. The current cell stays in its group, row and column
    // where the new standings have that group; otherwise it goes to the first team's name.
    void setStandings(std::vector<StandingsSection> sections);
    const std::vector<StandingsSection>& standings() const { return m_sections; }

    Cell currentCell() const { return m_current; }
    // Moves the current cell (kept within the standings), scrolls it into view and tells a screen
    // reader that it has the focus.
    void setCurrentCell(Cell cell);

    // Where the page shows a team's cell, a section's heading, a column's header, in global
    // coordinates; empty when the page does not show it.
    QRect cellRect(Cell cell) const;
    QRect headingRect(int section) const;
    QRect columnHeaderRect(int column) const;

    StandingsAccessibility& accessibility() const { return *m_accessibility; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int pageRowOf(int section, int row) const;
    QRect pageCellRect(int pageRow, int column) const;
    void announceCurrentCell();

    std::vector<StandingsSection> m_sections;
    Cell m_current;
    std::unique_ptr<StandingsAccessibility> m_accessibility;
};

}  // namespace calvora

#pragma once

#include <QObject>
#include <array>

#include "core/boardfill.h"

namespace calvora {

class BoardWidgets;

// The board from the keyboard and for a screen reader. Each slot has one stop, its time cell,
// in match-number order, then the Points Table button and the maker's link; the arrow keys move to the neighbouring
// slot on the board. Nothing takes the focus until the first key that moves, so a mouse-only
// board never shows a focus frame.
class BoardNavigation : public QObject {
  public:
    // Return, Enter or Space on a stop presses it, as on any push button.
    BoardNavigation(const BoardWidgets& board, QObject* parent);

    // A key that reached the window while nothing on the board has the focus. A key that moves
    // starts keyboard use on the first stop (the last for Shift+Tab); false for any other key.
    bool startWith(int key);

    // Gives each slot's stop the name a screen reader says: the match, its teams from the filed
    // matches, and what the slot shows; a followed slot says so.
    void nameSlots(const MatchTable& matches, const std::array<bool, kSlotCount>& followed = {});

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void makeStops();
    void moveFocus(int slot, int key);

    const BoardWidgets& m_board;
    bool m_keyboardInUse = false;
};

}  // namespace calvora

#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <string>

#include "core/boardfill.h"
#include "ui/main/boardlabel.h"
#include "ui/main/boardstop.h"

class QLabel;
class QWidget;

namespace calvora {

// The board's size, which the picture covers: the window's client area wherever the screen has
// room for it, the frame going around it.
inline constexpr int kOuterWidth = 1000;
inline constexpr int kOuterHeight = 725;

// The board's widgets: the artwork picture, the four cells of each match slot on it and the few
// controls around them, each built once in the looks it keeps for the whole run. The filling
// writes the slots through BoardSink.
class BoardWidgets : public BoardSink {
  public:
    struct Actions {
        std::function<void(int slot)> openDetails;  // a click on a score box or a time cell
        std::function<void()> openPointsTable;
        std::function<void()> openHomePage;  // the credit line
    };

    // Children of `window`, as large as the whole board. `logicalDpi` is the screen's:
    // off the design's scale every text takes the fallback font.
    BoardWidgets(QWidget* window, qreal logicalDpi, Actions actions);

    void showArtwork(QImage artwork);
    // Empties every cell, as before the first filling.
    void clearSlots();
    // Whether the slot's scores are on the board.
    bool isScored(int slot) const { return m_scored.at(slot); }

    void setDateCell(int slot, const std::string& text) override;
    void setTimeCell(int slot, const std::string& text) override;
    void setScores(int slot, const std::string& first, const std::string& second) override;

    QLabel* Picture1 = nullptr;
    std::array<BoardLabel*, kSlotCount> lblDate{}, Label2{}, Label3{};
    std::array<BoardStop*, kSlotCount> lblTime{};  // each slot's keyboard stop
    BoardLabel* Label1 = nullptr;  // the credit hotspot
    BoardLabel* Label4 = nullptr;  // the instruction text
    BoardStop* Label5 = nullptr;   // Points Table
    BoardLabel* Label6 = nullptr;  // the group letter patch
    BoardLabel* lblBr = nullptr;   // the status line

  private:
    std::array<bool, kSlotCount> m_scored{};
};

}  // namespace calvora

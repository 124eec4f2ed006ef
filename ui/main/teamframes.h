#pragma once

#include <array>

#include "core/boardfill.h"

class QFrame;
class QWidget;

namespace calvora {

// The frames around the followed team's slots, drawn on the board in its own ink. Made only
// for a followed team, and a slot's frame only once the slot is marked, so a board that
// follows no team has none.
class TeamFrames {
  public:
    explicit TeamFrames(QWidget* picture);

    // Shows a frame around each marked slot and hides the others.
    void mark(const std::array<bool, kSlotCount>& marked);
    bool isMarked(int slot) const;
    // The slot's frame; null while it was never marked.
    QFrame* frame(int slot) const { return m_frames.at(slot); }

  private:
    QWidget* m_picture;
    std::array<QFrame*, kSlotCount> m_frames{};
};

}  // namespace calvora

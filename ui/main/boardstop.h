#pragma once

#include <QPushButton>

namespace calvora {

// A keyboard stop of the board, the time cells and the Points Table button: a push button, so
// that a click, Space, Return and Enter press it and a screen reader hears a button, all from
// Qt. It paints as the board's labels do: its ground, its border where it has one, its text
// centred as a label lays it out, and a focus frame only while it has the keyboard focus, which
// only keyboard use gives it.
class BoardStop : public QPushButton {
    Q_OBJECT
  public:
    explicit BoardStop(QWidget* parent = nullptr);

    void setBordered(bool bordered);
    bool isBordered() const { return m_bordered; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_bordered = false;
};

}  // namespace calvora

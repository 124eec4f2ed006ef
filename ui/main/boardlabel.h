#pragma once

#include <QLabel>
#include <functional>

namespace calvora {

// A label of the board, which the score boxes and the credit line make answer a click of the
// left mouse button. Not a keyboard stop, except the maker's link once the keyboard is in use.
class BoardLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

    // Fills its own background with the palette's window colour. Not autoFillBackground: Qt
    // cuts every opaque child out of the picture's paint region, and painting the artwork
    // through a clip with 258 holes made the start slower and larger (docs/performance.md).
    void setFilled(bool filled) {
        m_filled = filled;
        update();
    }
    bool isFilled() const { return m_filled; }

    // What a click does. A plain callback, not a signal: a connection for each of the 192 cells
    // that open the details would keep its connection record from start-up on.
    void onClick(std::function<void()> action) { m_click = std::move(action); }
    void click() {
        if (m_click) m_click();
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_filled = false;
    std::function<void()> m_click;
};

}  // namespace calvora

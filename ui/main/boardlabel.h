#pragma once

#include <QLabel>
#include <functional>

namespace calvora {

// A label of the board that answers a click of the left mouse button, and shows a focus frame
// while it has the keyboard focus.
class BoardLabel : public QLabel {
    Q_OBJECT
  public:
    explicit BoardLabel(QWidget* parent = nullptr);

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

    // Whether a screen reader is told this label is a push button, which its press action
    // clicks; otherwise it is plain text. To be set before the label is shown: screen readers
    // keep the role they first hear.
    void setActsAsButton(bool button) { m_button = button; }
    bool actsAsButton() const { return m_button; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_filled = false;
    bool m_button = false;
    std::function<void()> m_click;
};

// A board label that is always a push button to a screen reader: the Points Table button.
class PushLabel : public BoardLabel {
    Q_OBJECT
  public:
    explicit PushLabel(QWidget* parent = nullptr);
};

}  // namespace calvora

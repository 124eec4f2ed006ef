#pragma once

#include <QLabel>

namespace calvora {

// A label of the board that answers a click of the left mouse button, and shows a focus frame
// while it has the keyboard focus.
class BoardLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

    // Fills its own background with the palette's window colour. Not autoFillBackground: Qt
    // cuts every opaque child out of the picture's paint region, and with 258 holes in it the
    // artwork was painted through a clip that cost milliseconds and megabytes at start-up.
    void setFilled(bool filled) {
        m_filled = filled;
        update();
    }
    bool isFilled() const { return m_filled; }

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_filled = false;
};

// A board label that is a push button to a screen reader: the Points Table button.
class PushLabel : public BoardLabel {
    Q_OBJECT
  public:
    explicit PushLabel(QWidget* parent = nullptr);
};

}  // namespace calvora

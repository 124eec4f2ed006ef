#pragma once

#include <QLabel>

namespace calvora {

// A label of the board that answers a click of the left mouse button, and shows a focus frame
// while it has the keyboard focus.
class BoardLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A board label that is a push button to a screen reader: the Points Table button.
class PushLabel : public BoardLabel {
    Q_OBJECT
  public:
    explicit PushLabel(QWidget* parent = nullptr);
};

}  // namespace calvora

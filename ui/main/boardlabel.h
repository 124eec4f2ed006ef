#pragma once

#include <QLabel>

namespace calvora {

// A label of the board that answers a click of the left mouse button.
class BoardLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace calvora

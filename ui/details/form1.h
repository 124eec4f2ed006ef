#pragma once

#include <QDialog>

#include "ui/details/detailslabel.h"

namespace calvora {

// The match details window: one label with the details text of the match clicked last, which
// has the keyboard focus. Created on first use and discarded when the user closes it. A dialog
// without buttons: a screen reader hears a dialog, and Esc closes it.
class Form1 : public QDialog {
    Q_OBJECT
  public:
    explicit Form1(QWidget* parent = nullptr);

    // Replaces text and caption; the text's CR LF line ends become the label's lines. A screen
    // reader hears the text named `spokenName` and the window described as `spokenText`; left
    // empty, the caption and the text's lines stand for them.
    void showDetails(const QString& text, const QString& caption, const QString& spokenName = {},
                     const QString& spokenText = {});

    DetailsLabel* detailsLabel() const { return Label1; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DetailsLabel* Label1 = nullptr;
};

}  // namespace calvora

#pragma once

#include <QLabel>

namespace calvora {

// The details window's text: a label that takes the keyboard focus and keeps an invisible caret
// for a screen reader, which reads the text as a read-only text field, line by line with the
// arrow keys. It looks exactly like a plain label.
class DetailsLabel : public QLabel {
    Q_OBJECT
  public:
    explicit DetailsLabel(QWidget* parent = nullptr);

    // Replaces the text and puts the caret at its start.
    void setDetails(const QString& text);

    int caret() const { return m_caret; }
    // The text a screen reader reads and the caret moves in: the shown text without the empty
    // lines at its end, which would only be read as "blank".
    QString readableText() const;
    // Moves the caret to the offset (kept within the text) and tells a screen reader.
    void setCaret(int offset);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    int m_caret = 0;
};

}  // namespace calvora

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;

namespace calvora {

// The status line as a screen reader finds it: a status bar ("read status bar" reads it), named
// by what it shows and why (its tooltip), or by the last news while it shows nothing; and its
// news spoken as it comes, without moving the focus: a notification inside the status bar
// that shows itself, which Orca speaks from any window. Nothing of it is seen.
class StatusSpeech : public QObject {
    Q_OBJECT
  public:
    explicit StatusSpeech(QLabel* statusLine);

    // Says `news` a moment from now (see kSayAfterMs); it names the status bar at once while the
    // line shows nothing. Later news before then takes its place.
    void say(const QString& news);

    // A load that fills the board changes a few hundred cells, each an event for the screen
    // reader; Orca drops what comes while more than a hundred wait, so the news waits for
    // them to pass.
    static constexpr int kSayAfterMs = 1000;

    // The last news said; empty before the first.
    const QString& lastNews() const { return m_news; }
    QLabel* statusLine() const;

    // What the status bar is named: the shown text and the reason, or the last news.
    QString statusBarName() const;

    // The status speech of a status line; null for any other widget.
    static StatusSpeech* of(const QObject* statusLine);

  private:
    void announce();

    QString m_news;
    QTimer m_later;
};

}  // namespace calvora

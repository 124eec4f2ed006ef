#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

#include "core/feeddocument.h"
#include "platform/feedloader.h"

class QLabel;

namespace calvora {

class StatusSpeech;

// How the board and the points table load their feed: the waiting text in the window's
// status line while the feed downloads, then the empty text or the trouble text. A failure is
// also logged, and the status line's tooltip says why while the trouble text shows. A
// well-formed document without the list element is a failed load: it never replaces a good
// board or page.
class StatusLineFeed : public QObject {
    Q_OBJECT
  public:
    // `listElement` is the element the feed's records lie in ("matches", "teams").
    StatusLineFeed(QLabel* statusLine, const char* waitingText, const char* listElement,
                   int timeoutMs, QObject* parent = nullptr);

    // The record the feed must list at least one of ("match"): a list without one is a failed
    // load too. By default an empty list is a feed.
    void requireRecord(const char* record) { m_loader.setRecordElement(record); }

    void start(const QUrl& address);
    bool isLoading() const { return m_loader.isLoading(); }

    // The loaded document, once finished(true) has come; the caller takes it over.
    std::unique_ptr<FeedDocument> takeDocument() { return m_loader.takeDocument(); }
    const LoadOutcome& outcome() const { return m_loader.outcome(); }
    // Loaded, but nothing new since the last good load: there is no document to take.
    bool wasUnchanged() const { return m_loader.wasUnchanged(); }
    // Whether the load before the last one failed: a good load now is a recovery.
    bool recovered() const { return m_recovered; }

    // What a screen reader hears of the status line. A failed load is said here, with its
    // reason; the window says what a good one brought.
    StatusSpeech* speech() const { return m_speech; }

  signals:
    // The status line already tells the outcome when this comes.
    void finished(bool loaded);

  private:
    void onLoaded(bool ok);

    QLabel* m_statusLine;
    const char* m_waitingText;
    FeedLoader m_loader;
    StatusSpeech* m_speech = nullptr;
    bool m_failedLast = false;
    bool m_recovered = false;
};

}  // namespace calvora

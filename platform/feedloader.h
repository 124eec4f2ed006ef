#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string>

#include "core/feeddocument.h"
#include "core/outcome.h"
#include "platform/httpfetch.h"

namespace calvora {

enum class LoadFailure {
    Ok,
    TimedOut,         // no complete answer within the time-out
    HttpStatus,       // the server answered, but not with 2xx
    Network,          // refused, unreachable, reset, redirected somewhere unsafe, ...
    TooLarge,         // over kMaxBodyBytes
    NotWellFormed,    // the bytes are not a feed document; where names line and column
    NotTheFeed,       // well-formed, but without the list element: a maintenance or welcome page
    NoRecords,        // the list element holds none of the records a feed must have
    UnknownEncoding,  // declared in an encoding this program cannot read
    NoFile,           // a local feed whose folder or file is missing or cannot be read
    BadAddress,       // neither a file URL nor an http(s) one
};
// `where` is the feed's address, a file URL's as a local path; the description says why, in
// words for a person.
using LoadOutcome = Outcome<LoadFailure>;

// Loads one feed document from an http(s) URL or a file URL. The download runs on the event
// loop, so windows keep responding; finished() comes exactly once per start(), never after
// cancel() or destruction.
class FeedLoader : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultTimeoutMs = 20000;  // whole transfer, redirects included
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;  // what Qt may hold unread

    explicit FeedLoader(QObject* parent = nullptr);
    ~FeedLoader() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The element a document must hold to be the feed ("matches", "teams"); empty: any document.
    void setListElement(std::string list) { m_list = std::move(list); }
    // The record the list must hold at least one of ("match"); empty: the list may be empty.
    void setRecordElement(std::string record) { m_record = std::move(record); }
    // An HTTP proxy for every request (http://host:port); by default the system's, which Qt
    // never uses for a loopback address.
    void setProxy(const QUrl& proxy) { m_proxy = proxy; }

    void start(const QUrl& address);
    void cancel();
    bool isLoading() const { return m_loading; }

    // The document of the last successful load; null otherwise, and null when the feed was
    // unchanged. The caller takes it over.
    std::unique_ptr<FeedDocument> takeDocument() { return std::move(m_document); }

    // The last load succeeded without anything new: the server answered a conditional request
    // (ETag, Last-Modified of the last good answer from that address) with 304, or sent the same
    // bytes again. Only a load after a good one can be unchanged.
    bool wasUnchanged() const { return m_unchanged; }

    // How the last load ended.
    const LoadOutcome& outcome() const { return m_outcome; }

  signals:
    void finished(bool ok);

  private:
    void startFile(const QString& path);
    void startHttp(const QUrl& address);
    void onFetched(const HttpResult& result);
    void complete(const QByteArray& body);
    QString notTheFeedText(const FeedDocument& document) const;
    void fail(LoadFailure kind, const QString& why);
    void succeed(std::unique_ptr<FeedDocument> document);
    void dropFetch();

    // What the last good answer from an address was, to ask for and recognise no change.
    struct LastGood {
        QByteArray etag, lastModified, digest;
    };
    QHash<QUrl, LastGood> m_lastGood;
    LastGood m_answer;  // of the load under way

    QPointer<HttpFetch> m_fetch;
    // A whole-transfer deadline: QNetworkRequest's transfer time-out only counts silence, so a
    // server that drips a byte now and then would hold the feed forever.
    QTimer m_deadline;
    QUrl m_address;
    QString m_where;  // the outcome's
    std::string m_list, m_record;
    QUrl m_proxy;
    QByteArray m_contentType;  // of the answer under way, to say what came instead of the feed
    std::unique_ptr<FeedDocument> m_document;
    LoadOutcome m_outcome;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_loading = false;
    bool m_unchanged = false;
    quint64 m_generation = 0;  // counts starts and cancels
};

// The address of a feed on a server: the feed's path (from the server's root) under the server's
// own path, for a web address as for a file URL of a folder.
QUrl FeedAddress(const QUrl& server, const char* feedPath);

}  // namespace calvora

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "feeddocument.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace calvora {

// Loads one feed document from an http:// address or a local file path. The download runs on
// the event loop, so windows keep responding; finished() comes exactly once per start(), never
// after cancel() or destruction.
class FeedLoader : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultTimeoutMs = 20000;  // whole transfer, redirects included
    static constexpr qint64 kMaxBodyBytes = 8 * 1024 * 1024;

    explicit FeedLoader(QObject* parent = nullptr);
    ~FeedLoader() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    void start(const QString& address);
    void cancel();
    bool isLoading() const { return m_loading; }

    // Blocks in a local event loop until the load ends; the success flag of the load.
    bool load(const QString& address);

    // The document of the last successful load; null otherwise. The caller takes it over.
    std::unique_ptr<FeedDocument> takeDocument() { return std::move(m_document); }
    const FeedDocument* document() const { return m_document.get(); }

    // Why the last load failed; empty after a success.
    QString errorString() const { return m_error; }

  signals:
    void finished(bool ok);

  private:
    void startFile(const QString& path);
    void startHttp(const QString& address);
    void onReadyRead();
    void onReplyFinished();
    void complete(const QByteArray& body);
    void fail(const QString& why);
    void dropReply();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    QByteArray m_body;
    std::unique_ptr<FeedDocument> m_document;
    QString m_error;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_loading = false;
    quint64 m_generation = 0;  // counts starts and cancels
};

// The address of a feed on a server: "http://host:port" + path, or a directory + path.
QString FeedAddress(const QString& server, const char* feedPath);

}  // namespace calvora

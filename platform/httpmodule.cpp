// The HTTP module: the one part of the program that links Qt Network, loaded on the first web
// address (platform/httpfetch.h).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <algorithm>

#include "platform/cappedread.h"
#include "platform/httpfetch.h"

namespace calvora {

namespace {

// One per owner of fetches (a feed loader), made with its first fetch and gone with it, as the
// loader's own was: a manager that lived until the application object went would leave its
// network thread's last objects behind at exit.
QNetworkAccessManager* networkOf(QObject* owner) {
    if (auto* manager =
            owner->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly)) {
        return manager;
    }
    return new QNetworkAccessManager(owner);
}

class NetworkFetch : public HttpFetch {
  public:
    NetworkFetch(const Request& request, QObject* parent)
        : HttpFetch(parent),
          m_maxBodyBytes(request.maxBodyBytes),
          m_where(request.url.toString().toStdString()) {
        QNetworkRequest get{request.url};
        get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
        get.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
        if (!request.ifNoneMatch.isEmpty()) get.setRawHeader("If-None-Match", request.ifNoneMatch);
        if (!request.ifModifiedSince.isEmpty()) {
            get.setRawHeader("If-Modified-Since", request.ifModifiedSince);
        }
        // Room for the largest feed up front: growing the body as it comes would, near the cap,
        // hold the old and the new buffer at once. Pages not written to cost no memory.
        m_body.reserve(m_maxBodyBytes + 1);
        m_reply = networkOf(parent)->get(get);
        // Bounded, so that the network thread stops reading from the socket while this thread
        // has not taken the bytes: a huge feed is refused at the cap, not after it is buffered.
        m_reply->setReadBufferSize(request.readBufferBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &NetworkFetch::onMetaData);
        connect(m_reply, &QNetworkReply::readyRead, this, &NetworkFetch::onReadyRead);
        connect(m_reply, &QNetworkReply::finished, this, &NetworkFetch::onFinished);
    }
    ~NetworkFetch() override { abort(); }

    void abort() override {
        if (!m_reply) return;
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        // Disconnect first: abort() emits finished() at once.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_body.clear();
    }

  private:
    void onMetaData() {
        // A feed that announces more than the cap is refused before its body is read.
        bool known = false;
        const qint64 length =
            m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > m_maxBodyBytes) {
            abort();
            fail(HttpFailure::TooLarge, QStringLiteral("%1 (%2 bytes announced)")
                                            .arg(OverCapText(m_maxBodyBytes))
                                            .arg(length));
        }
    }

    void onReadyRead() {
        // Read straight into the body, one byte past the cap at most: no copy of a chunk and no
        // growth of the body beyond what the cap needs.
        const qint64 room = m_maxBodyBytes + 1 - m_body.size();
        const qint64 wanted = std::min(m_reply->bytesAvailable(), room);
        if (wanted > 0) {
            const qsizetype at = m_body.size();
            m_body.resize(at + wanted);
            const qint64 got = m_reply->read(m_body.data() + at, wanted);
            m_body.resize(at + std::max<qint64>(got, 0));
        }
        if (m_body.size() > m_maxBodyBytes) {
            abort();
            fail(HttpFailure::TooLarge, OverCapText(m_maxBodyBytes));
        }
    }

    void onFinished() {
        onReadyRead();
        if (!m_reply) return;  // over the cap
        HttpAnswer answer;
        answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString error = m_reply->errorString();
        const bool failed = m_reply->error() != QNetworkReply::NoError;
        answer.etag = m_reply->rawHeader("ETag");
        answer.lastModified = m_reply->rawHeader("Last-Modified");
        answer.body = m_body;
        abort();
        // A transfer cut off after a 2xx status is no answer; a 4xx or 5xx one is.
        const bool is2xx = answer.status >= 200 && answer.status <= 299;
        if (failed && (answer.status == 0 || is2xx)) {
            fail(HttpFailure::Network, error);
        } else {
            emit finished(std::move(answer));
        }
    }

    void fail(HttpFailure kind, const QString& why) {
        emit finished(makeUnexpected(HttpOutcome::failure(kind, m_where, why.toStdString())));
    }

    const qint64 m_maxBodyBytes;
    const std::string m_where;  // the address asked, for the outcome
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
};

}  // namespace

}  // namespace calvora

extern "C" Q_DECL_EXPORT calvora::HttpFetch* calvora_start_http_fetch(
    const calvora::HttpFetch::Request* request, QObject* parent) {
    return new calvora::NetworkFetch(*request, parent);
}

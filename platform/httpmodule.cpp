// The HTTP module: the one part of the program that links Qt Network, loaded on the first web
// address (platform/httpfetch.h).
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "platform/bodyunpacker.h"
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

// Errors of the connection itself, not of an answer; through a proxy they are the proxy's, since
// the feed server is never reached directly.
bool isConnectionError(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
            return true;
        default:
            return false;
    }
}

QString proxyAddress(const QNetworkProxy& proxy) {
    return QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port());
}

class NetworkFetch : public HttpFetch {
  public:
    NetworkFetch(const Request& request, QObject* parent)
        : HttpFetch(parent),
          m_maxBodyBytes(request.maxBodyBytes),
          m_where(request.url.toString().toStdString()),
          m_url(request.url),
          m_proxy(request.proxy) {
        QNetworkRequest get{request.url};
        get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
        get.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
        if (!request.ifNoneMatch.isEmpty()) get.setRawHeader("If-None-Match", request.ifNoneMatch);
        if (!request.ifModifiedSince.isEmpty()) {
            get.setRawHeader("If-Modified-Since", request.ifModifiedSince);
        }
        // Asked for here, so that Qt leaves the unpacking to BodyUnpacker: Qt's own finds a bomb
        // only after it has unpacked a good part of it, and then says too little.
        get.setRawHeader("Accept-Encoding", "gzip, deflate");
        // Room for the largest feed up front: growing the body as it comes would, near the cap,
        // hold the old and the new buffer at once. Pages not written to cost no memory.
        m_body.reserve(m_maxBodyBytes + 1);
        QNetworkAccessManager* network = networkOf(parent);
        // An explicit proxy goes on the manager: Qt's own proxy choice never proxies loopback.
        network->setProxy(m_proxy.isValid() ? QNetworkProxy(QNetworkProxy::HttpProxy,
                                                            m_proxy.host(), m_proxy.port(8080))
                                            : QNetworkProxy(QNetworkProxy::DefaultProxy));
        m_reply = network->get(get);
        // Bounded, so that the network thread stops reading from the socket while this thread
        // has not taken the bytes: a huge feed is refused at the cap, not after it is buffered.
        m_reply->setReadBufferSize(request.readBufferBytes);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &NetworkFetch::onMetaData);
        connect(m_reply, &QNetworkReply::readyRead, this, &NetworkFetch::onReadyRead);
        connect(m_reply, &QNetworkReply::finished, this, &NetworkFetch::onFinished);
        // Kept to name the cause: where the redirects led, and what TLS found wrong there.
        connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& to) { m_url = to; });
        connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
            for (const QSslError& e : errors) m_sslErrors << e.errorString();
        });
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
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a feed is unpacked: the body of any other answer is never read. Headers that come
        // again once the body has begun change nothing.
        if (m_unpacker && (!m_body.isEmpty() || m_packedBytes > 0)) return;
        m_unpacker = std::make_unique<BodyUnpacker>(
            status >= 200 && status <= 299 ? m_reply->rawHeader("Content-Encoding") : QByteArray(),
            m_maxBodyBytes);
        if (!m_unpacker->isKnown()) {
            abort();
            fail(HttpFailure::Network, m_unpacker->why());
            return;
        }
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
        if (m_unpacker && m_unpacker->isPacked()) {
            readPacked();
            return;
        }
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

    // A packed body: the cap holds for the bytes on the wire and for what they unpack to.
    void readPacked() {
        while (m_reply && m_reply->bytesAvailable() > 0) {
            const QByteArray packed = m_reply->read(
                std::min<qint64>(m_reply->bytesAvailable(), m_maxBodyBytes + 1 - m_packedBytes));
            m_packedBytes += packed.size();
            if (!m_unpacker->add(packed.constData(), packed.size(), m_body)) {
                abort();
                fail(m_unpacker->isOverCap() ? HttpFailure::TooLarge : HttpFailure::Network,
                     m_unpacker->why());
                return;
            }
            if (m_packedBytes > m_maxBodyBytes) {
                abort();
                fail(HttpFailure::TooLarge, OverCapText(m_maxBodyBytes));
                return;
            }
        }
    }

    void onFinished() {
        onReadyRead();
        if (!m_reply) return;  // over the cap
        HttpAnswer answer;
        answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QNetworkReply::NetworkError error = m_reply->error();
        const bool failed = error != QNetworkReply::NoError;
        const QString cause = failed ? causeOf(error) : QString();
        answer.etag = m_reply->rawHeader("ETag");
        answer.lastModified = m_reply->rawHeader("Last-Modified");
        answer.contentType = m_reply->rawHeader("Content-Type");
        answer.body = m_body;
        const bool cutShort = m_unpacker && m_packedBytes > 0 && !m_unpacker->isComplete();
        // Through a proxy, an http answer may be the proxy's own; an https one comes through
        // its tunnel from the server.
        const QNetworkProxy proxy = proxyFor(m_url);
        if (proxy.type() == QNetworkProxy::HttpProxy && m_url.scheme() == QLatin1String("http")) {
            answer.proxy = proxyAddress(proxy);
        }
        abort();
        // A transfer cut off after a 2xx status is no answer; a 4xx or 5xx one is. A redirect
        // that was not followed, or a proxy's refusal, is not the feed server's answer either:
        // the error says why, not the status.
        const bool is2xx = answer.status >= 200 && answer.status <= 299;
        const bool is3xx = answer.status >= 300 && answer.status <= 399;
        const bool beforeTheServer = error < QNetworkReply::ContentAccessDenied;
        if (failed && (answer.status == 0 || is2xx || is3xx || beforeTheServer)) {
            fail(HttpFailure::Network, cause);
        } else if (is2xx && cutShort) {
            fail(HttpFailure::Network, QStringLiteral("the packed answer ends before its end"));
        } else {
            emit finished(std::move(answer));
        }
    }

    // The first cause of a failed transfer, in words: the proxy by its address, the TLS errors of
    // the server they came from, the refused redirect; where the redirects led, when they did.
    QString causeOf(QNetworkReply::NetworkError error) const {
        const QNetworkProxy proxy = proxyFor(m_url);
        const bool proxied = proxy.type() == QNetworkProxy::HttpProxy;
        const QString via = proxied ? proxyAddress(proxy) : QString();
        QString why;
        switch (error) {
            case QNetworkReply::ProxyConnectionRefusedError:
            case QNetworkReply::ConnectionRefusedError:
                why = proxied ? QStringLiteral("the proxy %1 refused the connection").arg(via)
                              : m_reply->errorString();
                break;
            case QNetworkReply::ProxyConnectionClosedError:
            case QNetworkReply::RemoteHostClosedError:
                why = proxied ? QStringLiteral("the proxy %1 closed the connection").arg(via)
                              : m_reply->errorString();
                break;
            case QNetworkReply::ProxyNotFoundError:
                why = QStringLiteral("the proxy %1 was not found").arg(via);
                break;
            case QNetworkReply::ProxyTimeoutError:
                why = QStringLiteral("the proxy %1 did not answer in time").arg(via);
                break;
            case QNetworkReply::ProxyAuthenticationRequiredError:
                why =
                    QStringLiteral("the proxy %1 asks for credentials (HTTP status 407)").arg(via);
                break;
            case QNetworkReply::UnknownProxyError:
                why = QStringLiteral("the proxy %1 failed: %2").arg(via, m_reply->errorString());
                break;
            case QNetworkReply::SslHandshakeFailedError:
                why = QStringLiteral("TLS with %1:%2 failed: %3")
                          .arg(m_url.host())
                          .arg(m_url.port(443))
                          .arg(m_sslErrors.isEmpty() ? m_reply->errorString()
                                                     : m_sslErrors.join(QStringLiteral("; ")));
                break;
            case QNetworkReply::InsecureRedirectError:
                return QStringLiteral("the redirect from %1 to %2 was refused: it leaves https")
                    .arg(m_url.toString(), redirectTarget().toString());
            case QNetworkReply::UnknownNetworkError:
                // How Qt reports a proxy that refuses the tunnel to an https server, in words
                // that do not name the proxy.
                why = proxied ? tunnelRefusal(via) : m_reply->errorString();
                break;
            default:
                why = proxied && isConnectionError(error)
                          ? QStringLiteral("the proxy %1: %2").arg(via, m_reply->errorString())
                          : m_reply->errorString();
                break;
        }
        if (m_url.toString().toStdString() != m_where) {
            why += QStringLiteral(" (redirected to %1)").arg(m_url.toString());
        }
        return why;
    }

    // Why the proxy at `via` gave no tunnel, from Qt's words for it.
    QString tunnelRefusal(const QString& via) const {
        const QString qtWords = m_reply->errorString();
        if (qtWords == QLatin1String("Proxy connection refused")) {
            return QStringLiteral("the proxy %1 refused the connection").arg(via);
        }
        if (qtWords == QLatin1String("Proxy denied connection")) {
            return QStringLiteral("the proxy %1 denied the connection (HTTP status 403 or 405)")
                .arg(via);
        }
        return QStringLiteral("the proxy %1: %2").arg(via, qtWords);
    }

    // The proxy the transfer to `url` went through: the explicit one, or Qt's choice.
    QNetworkProxy proxyFor(const QUrl& url) const {
        if (m_proxy.isValid()) {
            return QNetworkProxy(QNetworkProxy::HttpProxy, m_proxy.host(), m_proxy.port(8080));
        }
        return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    }

    QUrl redirectTarget() const {
        return m_url.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
    }

    void fail(HttpFailure kind, const QString& why) {
        emit finished(makeUnexpected(HttpOutcome::failure(kind, m_where, why.toStdString())));
    }

    const qint64 m_maxBodyBytes;
    const std::string m_where;  // the address asked, for the outcome
    QUrl m_url;                 // where the redirects have led so far
    const QUrl m_proxy;         // explicit; empty: Qt's choice
    QStringList m_sslErrors;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    std::unique_ptr<BodyUnpacker> m_unpacker;  // from the answer's headers on
    qint64 m_packedBytes = 0;
};

}  // namespace

// The plugin's root object, made once when the program first loads the module.
class NetworkModule : public QObject, public HttpModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CALVORA_HTTP_MODULE_IID)
    Q_INTERFACES(calvora::HttpModule)

  public:
    HttpFetch* start(const HttpFetch::Request& request, QObject* parent) override {
        return new NetworkFetch(request, parent);
    }
};

}  // namespace calvora

#include "httpmodule.moc"

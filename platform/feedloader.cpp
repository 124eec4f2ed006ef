#include "platform/feedloader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>

namespace calvora {

namespace {

// "8 MiB", from the limit itself.
QString sizeLimitText() {
    return QStringLiteral("%1 MiB").arg(FeedLoader::kMaxBodyBytes / (1024 * 1024));
}

bool isWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

QString FeedAddress(const QString& server, const char* feedPath) {
    QString base = server;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QString::fromLatin1(feedPath);
}

FeedLoader::FeedLoader(QObject* parent) : QObject(parent) {
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(LoadFailure::TimedOut,
             QStringLiteral("no complete answer within %1 seconds").arg(m_timeoutMs / 1000.0));
    });
}

FeedLoader::~FeedLoader() {
    cancel();
}

void FeedLoader::start(const QString& address) {
    cancel();
    m_document.reset();
    m_outcome = {};
    m_body.clear();
    m_answer = {};
    m_unchanged = false;
    m_address = address;
    m_loading = true;
    if (isWebAddress(address)) {
        startHttp(address);
    } else {
        startFile(address);
    }
}

void FeedLoader::cancel() {
    m_deadline.stop();
    dropReply();
    m_loading = false;
    ++m_generation;
}

void FeedLoader::startFile(const QString& path) {
    // Reported from the event loop like a download, so callers see one behaviour.
    // A later start() or cancel() makes this read stale.
    QTimer::singleShot(0, this, [this, path, generation = m_generation] {
        if (!m_loading || generation != m_generation) return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(LoadFailure::NoFile,
                 QStringLiteral("cannot be opened: %1").arg(file.errorString()));
            return;
        }
        // A regular file says its size; anything else (a pipe) is read up to one byte past the cap.
        const qint64 size = file.size();
        if (size > kMaxBodyBytes) {
            fail(LoadFailure::TooLarge, QStringLiteral("larger than %1").arg(sizeLimitText()));
            return;
        }
        const QByteArray body = file.read(size > 0 ? size + 1 : kMaxBodyBytes + 1);
        if (body.size() > kMaxBodyBytes) {
            fail(LoadFailure::TooLarge, QStringLiteral("larger than %1").arg(sizeLimitText()));
            return;
        }
        complete(body);
    });
}

void FeedLoader::startHttp(const QString& address) {
    if (!m_network) m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    if (const auto last = m_lastGood.constFind(address); last != m_lastGood.cend()) {
        if (!last->etag.isEmpty()) request.setRawHeader("If-None-Match", last->etag);
        if (!last->lastModified.isEmpty()) {
            request.setRawHeader("If-Modified-Since", last->lastModified);
        }
    }
    // Room for the largest feed up front: growing the body as it comes would, near the cap,
    // hold the old and the new buffer at once. Pages not written to cost no memory.
    m_body.reserve(kMaxBodyBytes + 1);
    m_reply = m_network->get(request);
    // Bounded, so that the network thread stops reading from the socket while this thread has
    // not taken the bytes: a huge feed is refused at the cap, not after it has been buffered.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FeedLoader::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &FeedLoader::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FeedLoader::onReplyFinished);
    m_deadline.start(m_timeoutMs);
}

void FeedLoader::onMetaData() {
    if (!m_reply) return;
    // A feed that announces more than the cap is refused before its body is read.
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > kMaxBodyBytes) {
        fail(
            LoadFailure::TooLarge,
            QStringLiteral("larger than %1 (%2 bytes announced)").arg(sizeLimitText()).arg(length));
    }
}

void FeedLoader::onReadyRead() {
    if (!m_reply) return;
    // Read straight into the body, one byte past the cap at most: no copy of a chunk and no
    // growth of the body beyond what the cap needs.
    const qint64 room = kMaxBodyBytes + 1 - m_body.size();
    const qint64 wanted = std::min(m_reply->bytesAvailable(), room);
    if (wanted > 0) {
        const qsizetype at = m_body.size();
        m_body.resize(at + wanted);
        const qint64 got = m_reply->read(m_body.data() + at, wanted);
        m_body.resize(at + std::max<qint64>(got, 0));
    }
    if (m_body.size() > kMaxBodyBytes) {
        fail(LoadFailure::TooLarge, QStringLiteral("larger than %1").arg(sizeLimitText()));
    }
}

void FeedLoader::onReplyFinished() {
    if (!m_reply) return;
    QNetworkReply* reply = m_reply;
    onReadyRead();
    if (!m_reply) return;  // over the cap
    reply = m_reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool askedConditionally = m_lastGood.contains(m_address);
    if (status == 304 && askedConditionally) {
        dropReply();
        m_unchanged = true;
        succeed(nullptr);
    } else if (status != 0 && (status < 200 || status > 299)) {
        fail(LoadFailure::HttpStatus,
             QStringLiteral("the server answered with HTTP status %1").arg(status));
    } else if (reply->error() != QNetworkReply::NoError) {
        fail(LoadFailure::Network, reply->errorString());
    } else if (m_body.size() > kMaxBodyBytes) {
        fail(LoadFailure::TooLarge, QStringLiteral("larger than %1").arg(sizeLimitText()));
    } else {
        const QByteArray body = m_body;
        m_answer.etag = reply->rawHeader("ETag");
        m_answer.lastModified = reply->rawHeader("Last-Modified");
        dropReply();
        complete(body);
    }
}

void FeedLoader::complete(const QByteArray& body) {
    m_deadline.stop();
    m_answer.digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    if (const auto last = m_lastGood.constFind(m_address);
        last != m_lastGood.cend() && last->digest == m_answer.digest) {
        m_body.clear();
        m_unchanged = true;
        succeed(nullptr);
        return;
    }
    auto document = std::make_unique<FeedDocument>();
    const ParseOutcome parsed = document->parse(std::string_view(body.constData(), body.size()));
    m_body.clear();
    if (!parsed) {
        fail(LoadFailure::NotWellFormed, QStringLiteral("not well-formed XML: %1")
                                             .arg(QString::fromStdString(parsed.message())));
        return;
    }
    m_lastGood.insert(m_address, m_answer);
    succeed(std::move(document));
}

void FeedLoader::succeed(std::unique_ptr<FeedDocument> document) {
    m_deadline.stop();
    m_document = std::move(document);
    m_loading = false;
    emit finished(true);
}

void FeedLoader::fail(LoadFailure kind, const QString& why) {
    if (!m_loading) return;
    m_deadline.stop();
    dropReply();
    m_body.clear();
    m_document.reset();
    m_outcome = LoadOutcome::failure(kind, m_address.toStdString(), why.toStdString());
    m_loading = false;
    emit finished(false);
}

void FeedLoader::dropReply() {
    if (!m_reply) return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnect first: abort() emits finished() synchronously.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

}  // namespace calvora

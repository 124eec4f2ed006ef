#include "platform/feedloader.h"

#include <QStringDecoder>

#include "platform/cappedread.h"
#include "platform/digest.h"

namespace calvora {

namespace {

// A feed in an encoding that the XML parser does not read itself, such as windows-1252 or
// ISO-8859-15, as UTF-8 by Qt's converters; the declaration may stay, as the parser reads only
// Latin-1 from it. Fails with the reason in words when Qt has no converter for the name, or the
// bytes are not of that encoding.
Expected<QByteArray, std::pair<LoadFailure, QString>> InParserEncoding(const QByteArray& body) {
    const std::string declared =
        DeclaredEncoding(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    if (declared.empty() || ParserReadsEncoding(declared)) return body;
    const QString name = QString::fromLatin1(declared.data(), declared.size()).left(60);
    QStringDecoder decoder(declared.c_str());
    if (!decoder.isValid()) {
        return makeUnexpected(std::pair(
            LoadFailure::UnknownEncoding,
            QStringLiteral("the feed declares the encoding %1, which this program cannot read")
                .arg(name)));
    }
    const QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return makeUnexpected(std::pair(
            LoadFailure::NotWellFormed,
            QStringLiteral("the feed declares the encoding %1, but holds bytes that are not %1")
                .arg(name)));
    }
    return text.toUtf8();
}

}  // namespace

QUrl FeedAddress(const QUrl& server, const char* feedPath) {
    QString path = server.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    QUrl address = server;
    address.setPath(path + QString::fromLatin1(feedPath), QUrl::DecodedMode);
    return address;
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

void FeedLoader::start(const QUrl& address) {
    cancel();
    m_document.reset();
    m_outcome = {};
    m_answer = {};
    m_contentType.clear();
    m_unchanged = false;
    m_address = address;
    // What a person is shown: a local feed by its plain path, a web feed by its address.
    m_where = address.isLocalFile() ? address.toLocalFile() : address.toString();
    m_loading = true;
    const QString scheme = address.scheme();  // QUrl keeps schemes in lower case
    if (address.isLocalFile()) {
        startFile(address.toLocalFile());
    } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        startHttp(address);
    } else {
        // Reported from the event loop like any other outcome.
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation) {
                fail(LoadFailure::BadAddress, QStringLiteral("neither a file nor a web address"));
            }
        });
    }
}

void FeedLoader::cancel() {
    m_deadline.stop();
    dropFetch();
    m_loading = false;
    ++m_generation;
}

void FeedLoader::startFile(const QString& path) {
    // Reported from the event loop like a download, so callers see one behaviour.
    // A later start() or cancel() makes this read stale.
    QTimer::singleShot(0, this, [this, path, generation = m_generation] {
        if (!m_loading || generation != m_generation) return;
        const auto read = ReadFileCapped(path, kMaxBodyBytes);
        if (read) {
            complete(*read);
            return;
        }
        const QString why = QString::fromStdString(read.error().description);
        switch (read.error().kind) {
            case FileFailure::TooLarge:
                fail(LoadFailure::TooLarge, why);
                return;
            case FileFailure::CannotRead:
                fail(LoadFailure::NoFile, QStringLiteral("cannot be read: %1").arg(why));
                return;
            default:
                fail(LoadFailure::NoFile, QStringLiteral("cannot be opened: %1").arg(why));
                return;
        }
    });
}

void FeedLoader::startHttp(const QUrl& address) {
    HttpFetch::Request request;
    request.url = address;
    if (const auto last = m_lastGood.constFind(address); last != m_lastGood.cend()) {
        request.ifNoneMatch = last->etag;
        request.ifModifiedSince = last->lastModified;
    }
    request.maxBodyBytes = kMaxBodyBytes;
    request.readBufferBytes = kReadBufferBytes;
    request.proxy = m_proxy;
    m_fetch = StartHttpFetch(request, this);
    connect(m_fetch, &HttpFetch::finished, this, &FeedLoader::onFetched);
    m_deadline.start(m_timeoutMs);
}

void FeedLoader::onFetched(const HttpResult& result) {
    dropFetch();
    if (!result) {
        const HttpOutcome& why = result.error();
        fail(why.kind == HttpFailure::TooLarge ? LoadFailure::TooLarge : LoadFailure::Network,
             QString::fromStdString(why.description));
        return;
    }
    const HttpAnswer& answer = *result;
    const bool askedConditionally = m_lastGood.contains(m_address);
    if (answer.status == 304 && askedConditionally) {
        m_unchanged = true;
        succeed(nullptr);
    } else if (answer.status < 200 || answer.status > 299) {
        // A proxy that refuses a request answers with a status of its own, which cannot be told
        // from the server's: the proxy is named, and the server not blamed.
        fail(LoadFailure::HttpStatus,
             answer.proxy.isEmpty()
                 ? QStringLiteral("the server answered with HTTP status %1").arg(answer.status)
                 : QStringLiteral("the proxy %1 answered with HTTP status %2, its own answer or "
                                  "the server's")
                       .arg(answer.proxy)
                       .arg(answer.status));
    } else {
        m_answer.etag = answer.etag;
        m_answer.lastModified = answer.lastModified;
        m_contentType = answer.contentType;
        complete(answer.body);
    }
}

void FeedLoader::complete(const QByteArray& body) {
    m_deadline.stop();
    m_answer.digest = ContentDigest(body);
    if (const auto last = m_lastGood.find(m_address);
        last != m_lastGood.end() && last->digest == m_answer.digest) {
        // The same bytes under new validators (the file was touched): ask with the new ones from
        // now on, or every later refresh would download the whole feed again.
        last->etag = m_answer.etag;
        last->lastModified = m_answer.lastModified;
        m_unchanged = true;
        succeed(nullptr);
        return;
    }
    const auto readable = InParserEncoding(body);
    if (!readable) {
        fail(readable.error().first, readable.error().second);
        return;
    }
    auto document = std::make_unique<FeedDocument>();
    const ParseOutcome parsed =
        document->parse(std::string_view(readable->constData(), readable->size()));
    if (!parsed) {
        fail(LoadFailure::NotWellFormed, QStringLiteral("not well-formed XML: %1")
                                             .arg(QString::fromStdString(parsed.message())));
        return;
    }
    if (!m_list.empty() && !document->hasList(m_list)) {
        // Not remembered as good: the same page again must fail again, not pass as unchanged.
        fail(LoadFailure::NotTheFeed, notTheFeedText(*document));
        return;
    }
    if (!m_record.empty() && document->selectRecords(m_list, m_record).empty()) {
        // No tournament has a feed without matches: an empty list is a feed being made, and must
        // not empty a good board. Not remembered as good either.
        fail(LoadFailure::NoRecords,
             QStringLiteral("the feed lists no %1: its <%2> element holds no <%1> element")
                 .arg(QString::fromStdString(m_record), QString::fromStdString(m_list)));
        return;
    }
    m_lastGood.insert(m_address, m_answer);
    succeed(std::move(document));
}

QString FeedLoader::notTheFeedText(const FeedDocument& document) const {
    const QString type =
        m_contentType.isEmpty()
            ? QString()
            : QStringLiteral(" (%1)").arg(QString::fromLatin1(m_contentType).simplified().left(80));
    return QStringLiteral("the answer is not the feed: a document <%1>%2 without a <%3> element")
        .arg(QString::fromStdString(document.documentElementName()), type,
             QString::fromStdString(m_list));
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
    dropFetch();
    m_document.reset();
    m_outcome = LoadOutcome::failure(kind, m_where.toStdString(), why.toStdString());
    m_loading = false;
    emit finished(false);
}

void FeedLoader::dropFetch() {
    if (!m_fetch) return;
    HttpFetch* fetch = m_fetch;
    m_fetch = nullptr;
    fetch->disconnect(this);
    fetch->abort();
    fetch->deleteLater();
}

}  // namespace calvora

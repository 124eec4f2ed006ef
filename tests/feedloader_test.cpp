#include "platform/feedloader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

#include "tests/support/httptestserver.h"
#include "tests/testdata.h"

namespace calvora {
namespace {

const QByteArray kSmallFeed =
    "<?xml version=\"1.0\"?><tournament><matches><match><number>1</number></match>"
    "</matches></tournament>";

class FeedLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    QString url(const char* path) const { return server.baseUrl() + QLatin1String(path); }

    // Starts a load and waits for its end; keeps the document in `document`.
    bool load(const QUrl& address) {
        QSignalSpy spy(&loader, &FeedLoader::finished);
        loader.start(address);
        if (!spy.wait(10000)) {
            ADD_FAILURE() << "no finished() for " << address.toString().toStdString();
            return false;
        }
        document = loader.takeDocument();
        const bool ok = spy.at(0).at(0).toBool();
        EXPECT_EQ(ok && !loader.wasUnchanged(), document != nullptr);
        EXPECT_EQ(ok, loader.outcome().ok());
        return ok;
    }
    std::string why() const { return loader.outcome().message(); }

    HttpTestServer server;
    FeedLoader loader;
    std::unique_ptr<FeedDocument> document;
};

TEST_F(FeedLoaderTest, LoadsTheSampleFeedOverHttp) {
    server.serveFile(kMatchesFeedPath, QString::fromStdString(samplePath("calvoramatches.xml")));
    ASSERT_TRUE(load(FeedAddress(server.baseUrl() + "/", kMatchesFeedPath))) << why();
    EXPECT_EQ(document->matches().size(), 64u);
    EXPECT_TRUE(why().empty());
    EXPECT_EQ(loader.takeDocument(), nullptr);  // taken over once
}

TEST_F(FeedLoaderTest, FailsForEveryBadAnswer) {
    HttpTestServer::Route notFound{404, kSmallFeed, {}, HttpTestServer::Behaviour::Answer};
    HttpTestServer::Route serverError{500, kSmallFeed, {}, HttpTestServer::Behaviour::Answer};
    HttpTestServer::Route notModified{304, {}, {}, HttpTestServer::Behaviour::Answer};
    HttpTestServer::Route html{
        200, "<html><body><p>Maintenance<br></body></html>", {}, HttpTestServer::Behaviour::Answer};
    HttpTestServer::Route empty{200, {}, {}, HttpTestServer::Behaviour::Answer};
    HttpTestServer::Route oversized{
        200, QByteArray(9 * 1024 * 1024, ' '), {}, HttpTestServer::Behaviour::Answer};
    oversized.body.prepend("<matches>").append("</matches>");
    server.route("/404", notFound);
    server.route("/500", serverError);
    server.route("/304", notModified);
    server.route("/html", html);
    server.route("/empty", empty);
    server.route("/big", oversized);
    const struct {
        const char* path;
        LoadFailure kind;
        const char* reason;  // a part of the description
    } cases[] = {
        {"/404", LoadFailure::HttpStatus, "status 404"},
        {"/500", LoadFailure::HttpStatus, "status 500"},
        {"/304", LoadFailure::HttpStatus, "status 304"},
        {"/html", LoadFailure::NotWellFormed, "line 1, column"},
        {"/empty", LoadFailure::NotWellFormed, "No document element"},
        {"/big", LoadFailure::TooLarge, "8 MiB"},
        {"/missing", LoadFailure::HttpStatus, "status 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(load(url(c.path)));
        EXPECT_EQ(loader.outcome().kind, c.kind);
        EXPECT_EQ(loader.outcome().where, url(c.path).toStdString());
        EXPECT_NE(why().find(c.reason), std::string::npos) << why();
    }
}

// Pages a server sends instead of the feed: a maintenance page, a stock welcome page, the other
// feed. Well-formed, so only the missing list element tells them from the feed.
TEST_F(FeedLoaderTest, WellFormedPagesThatAreNotTheFeedFail) {
    loader.setListElement(kMatchesList);
    const QByteArray html = "text/html";
    const struct {
        const char* path;
        QByteArray body, contentType;
        const char* reason;  // a part of the description
    } cases[] = {
        {"/maint.xhtml",
         "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
         "Back soon</title></head><body><p>Maintenance</p></body></html>",
         "application/xhtml+xml", "a document <html> (application/xhtml+xml) without a <matches>"},
        {"/welcome",
         "<!DOCTYPE html><html><head><title>Welcome</title></head><body><h1>It works"
         "</h1><br/></body></html>",
         html, "not the feed: a document <html> (text/html)"},
        {"/teams.xml", "<tournament><teams><team><id>1</id></team></teams></tournament>",
         "text/xml", "<tournament> (text/xml) without a <matches> element"},
        {"/no-type", "<feed/>", {}, "a document <feed> without a <matches> element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpTestServer::Route route{200, c.body, {}, HttpTestServer::Behaviour::Answer};
        if (!c.contentType.isEmpty()) route.headers.append({"Content-Type", c.contentType});
        server.route(c.path, route);
        EXPECT_FALSE(load(url(c.path)));
        EXPECT_EQ(loader.outcome().kind, LoadFailure::NotTheFeed);
        EXPECT_NE(why().find(c.reason), std::string::npos) << why();
        // Never remembered as good: the same page again fails again.
        EXPECT_FALSE(load(url(c.path)));
        EXPECT_FALSE(loader.wasUnchanged());
    }

    // The list element may lie anywhere, and may hold no records.
    server.route("/deep", {200, "<a><b><matches/></b></a>", {}, HttpTestServer::Behaviour::Answer});
    EXPECT_TRUE(load(url("/deep"))) << why();
    // A loader told no list takes any document.
    loader.setListElement({});
    EXPECT_TRUE(load(url("/welcome"))) << why();
}

// A matches feed lists matches: a list without one (a feed being made, a tool that wrote
// nothing) is a failure of its own, never an empty tournament.
TEST_F(FeedLoaderTest, AListWithoutARecordIsNoFeedWhenOneIsRequired) {
    loader.setListElement(kMatchesList);
    loader.setRecordElement(kMatchRecord);
    const struct {
        const char* path;
        QByteArray body;
        bool loads;
    } cases[] = {
        {"/one", "<tournament><matches><match/></matches></tournament>", true},
        {"/deep", "<a><matches><b><match/></b></matches></a>", true},
        {"/empty", "<tournament><matches/></tournament>", false},
        {"/blank", "<matches>\n  \n</matches>", false},
        {"/other", "<matches><note>soon</note></matches>", false},
        {"/outside", "<tournament><matches/><match/></tournament>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.route(c.path, {200, c.body, {}, HttpTestServer::Behaviour::Answer});
        EXPECT_EQ(c.loads, load(url(c.path))) << why();
        if (!c.loads) {
            EXPECT_EQ(LoadFailure::NoRecords, loader.outcome().kind);
            EXPECT_EQ(url(c.path).toStdString() +
                          ": the feed lists no match: its <matches> element holds no <match> "
                          "element",
                      why());
            // Never remembered as good: the same answer again fails again.
            EXPECT_FALSE(load(url(c.path)));
            EXPECT_FALSE(loader.wasUnchanged());
        }
    }
}

// A feed declared in an 8-bit encoding other than Latin-1 is read through Qt's converters; one
// that Qt cannot read is named as such, not as bytes that are not UTF-8.
TEST_F(FeedLoaderTest, DeclaredEncodingsAreReadOrNamed) {
    const auto feed = [](const QByteArray& declaration, const QByteArray& name) {
        return declaration + "<teams><team><name>" + name + "</name></team></teams>";
    };
    const struct {
        const char* what;
        QByteArray body;
        const char* name;  // the team name read, in UTF-8; empty: the load fails
        LoadFailure kind;
        const char* reason;
    } cases[] = {
        {"windows-1252",
         feed("<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
              "\x80 Cura\xE7"
              "ao \x93"),
         "\xE2\x82\xAC Cura\xC3\xA7"
         "ao \xE2\x80\x9C",
         LoadFailure::Ok, ""},
        {"ISO-8859-15, single quotes and a UTF-8 byte order mark",
         feed("\xEF\xBB\xBF<?xml version='1.0' encoding='ISO-8859-15' ?>", "\xA4 \xBD"),
         "\xE2\x82\xAC \xC5\x93", LoadFailure::Ok, ""},
        {"ISO-8859-1, read by the parser",
         feed("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",
              "\xA4 T\xFC"
              "rkiye"),
         "\xC2\xA4 T\xC3\xBC"
         "rkiye",
         LoadFailure::Ok, ""},
        {"UTF-8 declared", feed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "\xC3\xA9"),
         "\xC3\xA9", LoadFailure::Ok, ""},
        {"an encoding nobody knows",
         feed("<?xml version=\"1.0\" encoding=\"x-calvora-unknown\"?>", "abc"), "",
         LoadFailure::UnknownEncoding,
         "the feed declares the encoding x-calvora-unknown, which this program cannot read"},
        {"declared UTF-8, with windows-1252 bytes: still not UTF-8",
         feed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "\xE9t\xE9"), "",
         LoadFailure::NotWellFormed, "Invalid UTF-8 byte sequence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.route("/teams.xml", {200, c.body, {}, HttpTestServer::Behaviour::Answer});
        const bool loads = *c.name != '\0';
        EXPECT_EQ(loads, load(url("/teams.xml"))) << why();
        if (loads) {
            ASSERT_NE(document, nullptr);
            const auto teams = document->teams();
            ASSERT_EQ(1u, teams.size());
            EXPECT_EQ(c.name, teams[0].childText("name").value_or("<none>"));
        } else {
            EXPECT_EQ(c.kind, loader.outcome().kind);
            EXPECT_NE(why().find(c.reason), std::string::npos) << why();
        }
    }
}

// A gzip stream that unpacks to `mib` MiB of zeros, made without packing them all: one packed
// MiB, flushed so that it stands alone, repeated.
QByteArray GzipOfZeros(int mib) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray zeros(1024 * 1024, '\0');
    QByteArray block(64 * 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    z.next_out = reinterpret_cast<Bytef*>(block.data());
    z.avail_out = static_cast<uInt>(block.size());
    deflate(&z, Z_FULL_FLUSH);
    block.resize(block.size() - z.avail_out);
    deflateEnd(&z);
    const uLong oneCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), zeros.size());
    uLong crc = crc32(0, nullptr, 0);
    QByteArray out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    for (int i = 0; i < mib; ++i) {
        out += block;
        crc = crc32_combine(crc, oneCrc, zeros.size());
    }
    out += QByteArray("\x03\x00", 2);                                      // the last block: empty
    const quint32 size = static_cast<quint32>(qint64(mib) * 1024 * 1024);  // modulo 2^32
    for (quint32 v : {static_cast<quint32>(crc), size}) {
        for (int b = 0; b < 4; ++b) out += static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    return out;
}

QByteArray Packed(const QByteArray& data, int windowBits) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// Collects Qt's warnings while it lives.
class WarningCapture {
  public:
    WarningCapture() {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                               const QString& message) { s_lines << message; });
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

  private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Packed answers are unpacked, and never past the cap: an answer that unpacks past it is refused
// as soon as it does, with the cap named, however far it would go; not at the time-out.
TEST_F(FeedLoaderTest, PackedAnswersAreUnpackedUnderTheCap) {
    loader.setListElement(kMatchesList);
    loader.setTimeoutMs(600000);  // a load that waited for it would hang the test
    const auto packed = [](const QByteArray& body, const QByteArray& encoding) {
        return HttpTestServer::Route{
            200, body, {{"Content-Encoding", encoding}}, HttpTestServer::Behaviour::Answer};
    };
    const QByteArray gzipFeed = Packed(kSmallFeed, MAX_WBITS + 16);
    QByteArray damaged = gzipFeed;
    damaged[20] = static_cast<char>(damaged[20] ^ 0x55);
    const struct {
        const char* what;
        HttpTestServer::Route route;
        LoadFailure kind;  // Ok: loads
        const char* reason;
    } cases[] = {
        {"gzip", packed(gzipFeed, "gzip"), LoadFailure::Ok, ""},
        // Each a new feed, or the loader would find it unchanged.
        {"deflate with a zlib header", packed(Packed(kSmallFeed + "\n", MAX_WBITS), "deflate"),
         LoadFailure::Ok, ""},
        {"not packed", packed(kSmallFeed + "\n\n", "identity"), LoadFailure::Ok, ""},
        {"9 MiB of zeros", packed(GzipOfZeros(9), "gzip"), LoadFailure::TooLarge,
         "the gzip answer unpacks past 8 MiB"},
        {"100 MiB of zeros", packed(GzipOfZeros(100), "gzip"), LoadFailure::TooLarge,
         "the gzip answer unpacks past 8 MiB"},
        {"1 GiB of zeros", packed(GzipOfZeros(1024), "x-gzip"), LoadFailure::TooLarge,
         "the x-gzip answer unpacks past 8 MiB"},
        {"damaged", packed(damaged, "gzip"), LoadFailure::Network, "the gzip answer is damaged"},
        {"cut short", packed(gzipFeed.left(gzipFeed.size() - 12), "gzip"), LoadFailure::Network,
         "the packed answer ends before its end"},
        {"packed as nobody asked", packed(kSmallFeed, "br"), LoadFailure::Network,
         "the answer is packed as br, which this program did not ask for"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WarningCapture warnings;
        server.route("/packed.xml", c.route);
        const bool loads = c.kind == LoadFailure::Ok;
        EXPECT_EQ(loads, load(url("/packed.xml"))) << why();
        EXPECT_TRUE(
            server.lastRequest("/packed.xml").contains("\r\nAccept-Encoding: gzip, deflate\r\n"));
        if (loads) {
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(1u, document->matches().size());
        } else {
            EXPECT_EQ(c.kind, loader.outcome().kind);
            EXPECT_NE(why().find(c.reason), std::string::npos) << why();
        }
        EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join('\n').toStdString();
    }
}

// A touched feed: the same bytes under a new ETag and Last-Modified. The answer is unchanged,
// and the next request asks with the new validators, so that it gets a 304.
TEST_F(FeedLoaderTest, SameBytesUnderNewValidatorsAreKept) {
    const auto route = [](const QByteArray& etag, const QByteArray& modified) {
        return HttpTestServer::Route{200,
                                     kSmallFeed,
                                     {{"ETag", etag}, {"Last-Modified", modified}},
                                     HttpTestServer::Behaviour::Answer};
    };
    server.route("/feed.xml", route("\"v1\"", "Mon, 07 Jun 2027 10:00:00 GMT"));
    ASSERT_TRUE(load(url("/feed.xml"))) << why();
    server.route("/feed.xml", route("\"v2\"", "Mon, 07 Jun 2027 11:00:00 GMT"));
    ASSERT_TRUE(load(url("/feed.xml"))) << why();
    EXPECT_TRUE(loader.wasUnchanged());
    EXPECT_TRUE(server.lastRequest("/feed.xml").contains("If-None-Match: \"v1\"\r\n"));

    ASSERT_TRUE(load(url("/feed.xml"))) << why();
    EXPECT_TRUE(loader.wasUnchanged());
    const QByteArray third = server.lastRequest("/feed.xml");
    EXPECT_TRUE(third.contains("If-None-Match: \"v2\"\r\n")) << third.toStdString();
    EXPECT_TRUE(third.contains("If-Modified-Since: Mon, 07 Jun 2027 11:00:00 GMT\r\n"))
        << third.toStdString();
    EXPECT_EQ(server.requestCount("/feed.xml"), 3);
}

// The cap holds at the wire: a feed that announces more is refused before its body comes, and
// one that does not is cut off at the cap, the client reading no further ahead than its
// buffer; what the server got into the connection beyond that is the kernel's socket buffers.
TEST_F(FeedLoaderTest, HugeFeedsAreRefusedAtTheCap) {
    constexpr qint64 MiB = 1024 * 1024;
    HttpTestServerThread remote;
    ASSERT_TRUE(remote.listening());
    const struct {
        qint64 size;
        bool announced;
        qint64 mostSent;
    } cases[] = {
        {50 * MiB, true, 8 * MiB},
        {50 * MiB, false, 8 * MiB + 8 * MiB},
        {400 * MiB, true, 8 * MiB},
        {400 * MiB, false, 8 * MiB + 8 * MiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size / MiB) + " MiB" + (c.announced ? ", announced" : ""));
        remote.run([&] {
            HttpTestServer::Route flood;
            flood.behaviour = HttpTestServer::Behaviour::Flood;
            flood.floodBytes = c.size;
            flood.announceLength = c.announced;
            remote.server()->route("/huge", flood);
        });
        EXPECT_FALSE(load(remote.url("/huge")));
        EXPECT_EQ(loader.outcome().kind, LoadFailure::TooLarge) << why();
        QTest::qWait(300);  // the server notices the closed connection
        qint64 sent = 0;
        remote.run([&] { sent = remote.server()->bytesSent("/huge"); });
        EXPECT_LE(sent, c.mostSent) << sent / MiB << " MiB";
    }
}

TEST_F(FeedLoaderTest, RefusedConnectionFails) {
    const QString address = QStringLiteral("http://127.0.0.1:%1/calvora/calvoramatches.xml")
                                .arg(HttpTestServer::closedPort());
    EXPECT_FALSE(load(address));
    EXPECT_EQ(loader.outcome().kind, LoadFailure::Network);
    EXPECT_NE(why().find("refused"), std::string::npos) << why();
}

TEST_F(FeedLoaderTest, FollowsRedirects) {
    server.route(
        "/moved",
        {302, {}, {{"Location", url("/feed.xml").toLatin1()}}, HttpTestServer::Behaviour::Answer});
    server.route("/feed.xml", {200, kSmallFeed, {}, HttpTestServer::Behaviour::Answer});
    ASSERT_TRUE(load(url("/moved"))) << why();
    EXPECT_EQ(document->matches().size(), 1u);

    server.route("/to-missing",
                 {301, {}, {{"Location", "/nothing-here"}}, HttpTestServer::Behaviour::Answer});
    EXPECT_FALSE(load(url("/to-missing")));
}

QString tlsFile(const char* name) {
    return QStringLiteral(CALVORA_TLS_DIR "/") + QLatin1String(name);
}

// A failure names its first cause, not the status of the answer that led there: the TLS errors
// of a redirect's target, the refused step down from https, the proxy by its address. Every
// server here, the proxy included, is a loopback one of the test's own.
TEST_F(FeedLoaderTest, FailuresNameTheirFirstCause) {
    // Trust settings of this test only: the trusted certificate, and no other.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.setCaCertificates(QSslCertificate::fromPath(tlsFile("trusted.pem")));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const auto restore = qScopeGuard([&] {
        QSslConfiguration::setDefaultConfiguration(before);
        loader.setProxy({});
    });

    HttpTestServer trusted, untrusted, proxy;
    ASSERT_TRUE(trusted.listenTls(tlsFile("trusted.pem"), tlsFile("trusted.key")));
    ASSERT_TRUE(untrusted.listenTls(tlsFile("untrusted.pem"), tlsFile("untrusted.key")));
    ASSERT_TRUE(proxy.listen());
    const HttpTestServer::Route feed{200, kSmallFeed, {}, HttpTestServer::Behaviour::Answer};
    const auto movedTo = [](const QString& to) {
        return HttpTestServer::Route{
            301, {}, {{"Location", to.toLatin1()}}, HttpTestServer::Behaviour::Answer};
    };
    for (HttpTestServer* s : {&server, &trusted, &untrusted, &proxy}) s->route("/feed.xml", feed);
    server.route("/to-untrusted", movedTo(untrusted.baseUrl() + "/feed.xml"));
    server.route("/to-trusted", movedTo(trusted.baseUrl() + "/feed.xml"));
    trusted.route("/to-http", movedTo(url("/feed.xml")));
    const QString proxyAt = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    const quint16 downPort = HttpTestServer::closedPort();
    const QString downAt = QStringLiteral("127.0.0.1:%1").arg(downPort);
    const QString untrustedAt = QStringLiteral("127.0.0.1:%1").arg(untrusted.port());

    using Proxy = HttpTestServer::ProxyAnswer;
    const struct {
        const char* what;
        QString address;
        QString proxy;  // empty: none
        Proxy proxyAnswer;
        bool loads;
        QStringList reasons;  // parts of the description
        LoadFailure kind = LoadFailure::Network;
    } cases[] = {
        // Good roads, to show that the failures below come from their one fault.
        {"https with a trusted certificate",
         trusted.baseUrl() + "/feed.xml",
         {},
         Proxy::Serve,
         true,
         {}},
        {"redirect to https", url("/to-trusted"), {}, Proxy::Serve, true, {}},
        {"through a proxy", url("/feed.xml"), "http://" + proxyAt, Proxy::Serve, true, {}},
        // TLS
        {"untrusted certificate",
         untrusted.baseUrl() + "/feed.xml",
         {},
         Proxy::Serve,
         false,
         {"TLS with " + untrustedAt + " failed: ", "self-signed"}},
        {"redirect to an untrusted certificate",
         url("/to-untrusted"),
         {},
         Proxy::Serve,
         false,
         {"TLS with " + untrustedAt + " failed: ", "self-signed",
          "(redirected to " + untrusted.baseUrl() + "/feed.xml)"}},
        // Redirects
        {"redirect from https to http",
         trusted.baseUrl() + "/to-http",
         {},
         Proxy::Serve,
         false,
         {"the redirect from " + trusted.baseUrl() + "/to-http to " + url("/feed.xml") +
          " was refused: it leaves https"}},
        // Proxies
        {"proxy down",
         url("/feed.xml"),
         "http://" + downAt,
         Proxy::Serve,
         false,
         {"the proxy " + downAt + " refused the connection"}},
        {"proxy wants credentials",
         url("/feed.xml"),
         "http://" + proxyAt,
         Proxy::AskCredentials,
         false,
         {"the proxy " + proxyAt + " asks for credentials"}},
        {"proxy hangs up",
         url("/feed.xml"),
         "http://" + proxyAt,
         Proxy::Close,
         false,
         {"the proxy " + proxyAt + " closed the connection"}},
        // A proxy's 403 for an http feed looks like any answer: the proxy is named, the feed
        // server not blamed.
        {"proxy denies",
         url("/feed.xml"),
         "http://" + proxyAt,
         Proxy::Deny,
         false,
         {"the proxy " + proxyAt + " answered with HTTP status 403"},
         LoadFailure::HttpStatus},
        // An https feed goes through the proxy's tunnel: every refusal of the tunnel is the
        // proxy's, by its address.
        {"https through a proxy",
         trusted.baseUrl() + "/feed.xml",
         "http://" + proxyAt,
         Proxy::Serve,
         true,
         {}},
        {"https, proxy down",
         trusted.baseUrl() + "/feed.xml",
         "http://" + downAt,
         Proxy::Serve,
         false,
         {"the proxy " + downAt + " refused the connection"}},
        {"https, proxy denies",
         trusted.baseUrl() + "/feed.xml",
         "http://" + proxyAt,
         Proxy::Deny,
         false,
         {"the proxy " + proxyAt + " denied the connection"}},
        {"https, proxy wants credentials",
         trusted.baseUrl() + "/feed.xml",
         "http://" + proxyAt,
         Proxy::AskCredentials,
         false,
         {"the proxy " + proxyAt + " asks for credentials"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        loader.setProxy(QUrl(c.proxy));
        proxy.setProxyAnswer(c.proxyAnswer);
        const int proxiedBefore = proxy.proxiedRequests();
        const int directBefore = server.requestCount("/feed.xml");
        EXPECT_EQ(load(QUrl(c.address)), c.loads) << why();
        if (!c.loads) {
            EXPECT_EQ(loader.outcome().kind, c.kind);
        }
        for (const QString& reason : c.reasons) {
            EXPECT_NE(why().find(reason.toStdString()), std::string::npos)
                << "wanted: " << reason.toStdString() << "\n   got: " << why();
        }
        EXPECT_EQ(why().find("status 301"), std::string::npos) << why();
        if (!c.proxy.isEmpty()) {
            EXPECT_EQ(why().find("the server answered"), std::string::npos) << why();
            // Through the proxy only: the feed server never sees the request.
            EXPECT_EQ(server.requestCount("/feed.xml"), directBefore);
            // Qt tries again on a connection closed without an answer.
            if (c.proxy.contains(proxyAt)) {
                EXPECT_GT(proxy.proxiedRequests(), proxiedBefore);
            }
        }
    }
}

TEST_F(FeedLoaderTest, StalledServerHitsTheTimeout) {
    loader.setTimeoutMs(300);
    server.route("/silent", {200, kSmallFeed, {}, HttpTestServer::Behaviour::StallAtStart});
    server.route("/half", {200, kSmallFeed, {}, HttpTestServer::Behaviour::StallInBody});
    // A byte every 100 ms: never silent for long, so only a whole-transfer deadline ends it.
    server.route("/drip", {200, kSmallFeed, {}, HttpTestServer::Behaviour::Drip});
    for (const char* path : {"/silent", "/half", "/drip"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(load(url(path)));
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_EQ(loader.outcome().kind, LoadFailure::TimedOut);
        EXPECT_NE(why().find("seconds"), std::string::npos) << why();
    }
}

TEST_F(FeedLoaderTest, EntityBombIsNotExpanded) {
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c) {
        bomb += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ";";
        bomb += QByteArray("&") + char(c - 1) + ";&" + char(c - 1) + ";&" + char(c - 1) + ";\">";
    }
    bomb += "]><matches><match><number>&k;</number></match></matches>";
    server.route("/bomb", {200, bomb, {}, HttpTestServer::Behaviour::Answer});
    // Only the predefined entities are expanded: &k; stays as it stands.
    ASSERT_TRUE(load(url("/bomb"))) << why();
    const auto records = document->matches();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_LT(records[0].childText("number").value_or("").size(), 16u);
}

TEST_F(FeedLoaderTest, ReadsLocalFiles) {
    EXPECT_TRUE(load(QUrl::fromLocalFile(QString::fromStdString(samplePath("calvorateams.xml")))));
    EXPECT_EQ(document->teams().size(), 32u);
    EXPECT_TRUE(load(
        FeedAddress(QUrl::fromLocalFile(QStringLiteral(CALVORA_SAMPLE_DIR)), kMatchesFeedPath)));

    QTemporaryDir dir;
    EXPECT_FALSE(load(QUrl::fromLocalFile(dir.path() + "/absent.xml")));
    EXPECT_EQ(loader.outcome().kind, LoadFailure::NoFile);
    EXPECT_EQ(loader.outcome().where, (dir.path() + "/absent.xml").toStdString());  // a path
    EXPECT_FALSE(load(QUrl::fromLocalFile(dir.path() + "/no-folder/absent.xml")));
    EXPECT_EQ(loader.outcome().kind, LoadFailure::NoFile);
    EXPECT_FALSE(load(QUrl::fromLocalFile(dir.path())));  // a directory is no feed
    QFile bad(dir.path() + "/bad.xml");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<matches>\n<match>");
    bad.close();
    EXPECT_FALSE(load(QUrl::fromLocalFile(bad.fileName())));
    EXPECT_EQ(loader.outcome().kind, LoadFailure::NotWellFormed);
    EXPECT_NE(why().find("line 2, column "), std::string::npos) << why();
}

// Only a file URL is read from disk and only http(s) goes to the network: a plain path that
// became a URL without a scheme is refused, not guessed at.
TEST_F(FeedLoaderTest, RefusesOtherAddresses) {
    const QString sample = QString::fromStdString(samplePath("calvoramatches.xml"));
    for (const QUrl& address :
         {QUrl(sample), QUrl("ftp://127.0.0.1/calvora/calvoramatches.xml"), QUrl()}) {
        SCOPED_TRACE(address.toString().toStdString());
        EXPECT_FALSE(load(address));
        EXPECT_EQ(loader.outcome().kind, LoadFailure::BadAddress);
    }
}

TEST(FeedAddress, PutsTheFeedUnderTheServersPath) {
    const struct {
        QUrl server, feed;
    } cases[] = {
        {QUrl("http://127.0.0.1:8080"), QUrl("http://127.0.0.1:8080/calvora/calvoramatches.xml")},
        {QUrl("http://127.0.0.1:8080//"), QUrl("http://127.0.0.1:8080/calvora/calvoramatches.xml")},
        {QUrl("https://127.0.0.1/feeds/"),
         QUrl("https://127.0.0.1/feeds/calvora/calvoramatches.xml")},
        {QUrl::fromLocalFile("/srv/feeds"),
         QUrl::fromLocalFile("/srv/feeds/calvora/calvoramatches.xml")},
        {QUrl::fromLocalFile("/srv/my feeds 100%#1/"),
         QUrl::fromLocalFile("/srv/my feeds 100%#1/calvora/calvoramatches.xml")},
        {QUrl::fromLocalFile("/"), QUrl::fromLocalFile("/calvora/calvoramatches.xml")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.toString().toStdString());
        EXPECT_EQ(FeedAddress(c.server, kMatchesFeedPath), c.feed);
    }
}

TEST_F(FeedLoaderTest, FinishesOnceAndNeverAfterCancel) {
    server.route("/feed.xml", {200, kSmallFeed, {}, HttpTestServer::Behaviour::Answer});
    QSignalSpy spy(&loader, &FeedLoader::finished);
    loader.start(url("/feed.xml"));
    EXPECT_TRUE(loader.isLoading());
    ASSERT_TRUE(spy.wait(5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());

    spy.clear();
    server.route("/slow", {200, kSmallFeed, {}, HttpTestServer::Behaviour::StallAtStart});
    loader.setTimeoutMs(200);
    loader.start(url("/slow"));
    loader.cancel();
    EXPECT_FALSE(loader.isLoading());
    EXPECT_FALSE(spy.wait(500));

    // A new start replaces the one before it, for files as for downloads.
    spy.clear();
    loader.start(QUrl::fromLocalFile(QString::fromStdString(samplePath("calvoramatches.xml"))));
    loader.start(QUrl::fromLocalFile(QString::fromStdString(samplePath("calvorateams.xml"))));
    ASSERT_TRUE(spy.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(spy.count(), 1);
    const auto teams = loader.takeDocument();
    ASSERT_NE(teams, nullptr);
    EXPECT_EQ(teams->teams().size(), 32u);
    EXPECT_TRUE(teams->matches().empty());

    // Destroying a loader in the middle of a download is safe.
    auto doomed = std::make_unique<FeedLoader>();
    doomed->start(url("/slow"));
    doomed.reset();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) QCoreApplication::processEvents();
}

}  // namespace
}  // namespace calvora

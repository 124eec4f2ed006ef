#include "platform/feedloader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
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
        EXPECT_EQ(ok, document != nullptr);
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

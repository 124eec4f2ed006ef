#include "feedloader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/httptestserver.h"
#include "testdata.h"

namespace calvora {
namespace {

const QByteArray kSmallFeed =
    "<?xml version=\"1.0\"?><tournament><matches><match><number>1</number></match>"
    "</matches></tournament>";

class FeedLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }
    QString url(const char* path) const { return server.baseUrl() + QLatin1String(path); }

    HttpTestServer server;
    FeedLoader loader;
};

TEST_F(FeedLoaderTest, LoadsTheSampleFeedOverHttp) {
    server.serveFile(kMatchesFeedPath, QString::fromStdString(samplePath("calvoramatches.xml")));
    ASSERT_TRUE(loader.load(FeedAddress(server.baseUrl() + "/", kMatchesFeedPath)))
        << loader.errorString().toStdString();
    ASSERT_NE(loader.document(), nullptr);
    EXPECT_EQ(loader.document()->matches().size(), 64u);
    EXPECT_TRUE(loader.errorString().isEmpty());
    const auto doc = loader.takeDocument();
    EXPECT_EQ(doc->matches().size(), 64u);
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
    for (const char* path : {"/404", "/500", "/304", "/html", "/empty", "/big", "/missing"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(loader.load(url(path)));
        EXPECT_EQ(loader.document(), nullptr);
        EXPECT_FALSE(loader.errorString().isEmpty());
    }
}

TEST_F(FeedLoaderTest, RefusedConnectionFails) {
    const QString address = QStringLiteral("http://127.0.0.1:%1/calvora/calvoramatches.xml")
                                .arg(HttpTestServer::closedPort());
    EXPECT_FALSE(loader.load(address));
    EXPECT_FALSE(loader.errorString().isEmpty());
}

TEST_F(FeedLoaderTest, FollowsRedirects) {
    server.route(
        "/moved",
        {302, {}, {{"Location", url("/feed.xml").toLatin1()}}, HttpTestServer::Behaviour::Answer});
    server.route("/feed.xml", {200, kSmallFeed, {}, HttpTestServer::Behaviour::Answer});
    ASSERT_TRUE(loader.load(url("/moved"))) << loader.errorString().toStdString();
    EXPECT_EQ(loader.document()->matches().size(), 1u);

    server.route("/to-missing",
                 {301, {}, {{"Location", "/nothing-here"}}, HttpTestServer::Behaviour::Answer});
    EXPECT_FALSE(loader.load(url("/to-missing")));
}

TEST_F(FeedLoaderTest, StalledServerHitsTheTimeout) {
    loader.setTimeoutMs(300);
    server.route("/silent", {200, kSmallFeed, {}, HttpTestServer::Behaviour::StallAtStart});
    server.route("/half", {200, kSmallFeed, {}, HttpTestServer::Behaviour::StallInBody});
    for (const char* path : {"/silent", "/half"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(loader.load(url(path)));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(loader.errorString().contains("seconds")) << loader.errorString().toStdString();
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
    if (loader.load(url("/bomb"))) {
        const auto records = loader.document()->matches();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_LT(records[0].childText("number").value_or("").size(), 16u);
    }
}

TEST_F(FeedLoaderTest, ReadsLocalFiles) {
    EXPECT_TRUE(loader.load(QString::fromStdString(samplePath("calvorateams.xml"))));
    EXPECT_EQ(loader.document()->teams().size(), 32u);
    EXPECT_TRUE(loader.load(FeedAddress(QStringLiteral(CALVORA_SAMPLE_DIR), kMatchesFeedPath)));

    QTemporaryDir dir;
    EXPECT_FALSE(loader.load(dir.path() + "/absent.xml"));
    EXPECT_FALSE(loader.load(dir.path()));  // a directory is no feed
    QFile bad(dir.path() + "/bad.xml");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<matches><match>");
    bad.close();
    EXPECT_FALSE(loader.load(bad.fileName()));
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
    loader.start(QString::fromStdString(samplePath("calvoramatches.xml")));
    loader.start(QString::fromStdString(samplePath("calvorateams.xml")));
    ASSERT_TRUE(spy.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(loader.document()->teams().size(), 32u);
    EXPECT_TRUE(loader.document()->matches().empty());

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

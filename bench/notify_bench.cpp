// A refresh that brings 24 new results, with result notifications off and on. With them on,
// the calls go to dunst (on a virtual X display) on a private bus, when both are installed;
// otherwise to a bus without a notification service, which answers each call with an error.
// Run: build/bench/notify_bench (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "bench/widgetbenchmain.h"
#include "tests/support/httptestserver.h"
#include "tests/support/privatebus.h"
#include "ui/main/frmmain.h"

namespace {

QByteArray sample(const char* name) {
    QFile f(QStringLiteral(CALVORA_SAMPLE_DIR "/calvora/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every match not yet played, played with the given score.
QByteArray playedAll(const QByteArray& feed, const char* score1, const char* score2) {
    QByteArray out = feed;
    out.replace("<team1score>NA</team1score>",
                QByteArray("<team1score>") + score1 + "</team1score>");
    out.replace("<team2score>NA</team2score>",
                QByteArray("<team2score>") + score2 + "</team2score>");
    return out;
}

struct Board {
    HttpTestServer server;
    std::unique_ptr<calvora::FrmMain> window;
    QByteArray feeds[2];
    int next = 0;

    Board(const QString& programDirectory, bool notify, const QString& bus) {
        server.listen();
        const QByteArray matches = sample("calvoramatches.xml");
        feeds[0] = playedAll(matches, "1", "0");
        feeds[1] = playedAll(matches, "2", "0");
        serve(matches);
        calvora::MainWindowSettings s;
        s.feedServer = server.baseUrl();
        s.programDirectory = programDirectory;
        s.logicalDpi = 96;
        s.notify = notify;
        s.notificationBus = bus;
        window = std::make_unique<calvora::FrmMain>(s);
        (void)window->load();
        window->show();
        refresh();  // the first synchronisation, which notifies nothing
    }

    void serve(const QByteArray& body) {
        server.route(calvora::kMatchesFeedPath, {200, body, {}, HttpTestServer::Behaviour::Answer});
    }

    bool refresh() {
        QSignalSpy synced(window.get(), &calvora::FrmMain::synchronised);
        QTest::keyClick(window.get(), Qt::Key_F5);
        return synced.wait(10000) && synced.at(0).at(0).toBool();
    }
};

struct Setup {
    QTemporaryDir dir;
    calvora::PrivateBus bus;
    bool service = false;
    std::unique_ptr<Board> off, on;

    Setup() {
        QString why;
        service = !bus.address().isEmpty() && bus.serveNotifications(why);
        if (!service)
            std::fprintf(stderr, "notify_bench: no notification service: %s\n", qPrintable(why));
        QTest::qWait(1000);  // dunst takes the service's name
        off = std::make_unique<Board>(dir.path(), false, QString());
        on = std::make_unique<Board>(dir.path(), true, bus.address());
    }
};

Setup* g_setup = nullptr;

void refreshWithNewResults(benchmark::State& state, Board& board) {
    for (auto _ : state) {
        state.PauseTiming();
        board.serve(board.feeds[board.next ^= 1]);
        state.ResumeTiming();
        if (!board.refresh()) state.SkipWithError("no refresh");
    }
}

void RefreshNotificationsOff(benchmark::State& state) {
    refreshWithNewResults(state, *g_setup->off);
}
void RefreshNotificationsOn(benchmark::State& state) {
    refreshWithNewResults(state, *g_setup->on);
    state.counters["notifications"] = g_setup->on->window->resultNotices()->sent();
    state.counters["real_service"] = g_setup->service;
}
BENCHMARK(RefreshNotificationsOff)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(RefreshNotificationsOn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, g_setup);
}

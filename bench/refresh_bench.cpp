// The board's refresh against a loopback server: from F5 to the refreshed board when the feed
// changed, the cost of a refresh the server answers with 304, and resident memory after 500
// refreshes against after the first.
// Run: build/bench/refresh_bench (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "bench/widgetbenchmain.h"
#include "tests/support/httptestserver.h"
#include "ui/main/benchmarkhooks.h"
#include "ui/main/frmmain.h"

namespace {

QByteArray sample(const char* name) {
    QFile f(QStringLiteral(CALVORA_SAMPLE_DIR "/calvora/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Setup {
    QTemporaryDir dir;
    HttpTestServer server;
    QByteArray feeds[2];
    std::unique_ptr<calvora::FrmMain> board;
    int next = 0;
    bool etagServed = false;

    Setup() {
        server.listen();
        feeds[0] = sample("calvoramatches.xml");
        feeds[1] = feeds[0];
        feeds[1].replace("<team1score>NA</team1score>", "<team1score>1</team1score>");
        feeds[1].replace("<team2score>NA</team2score>", "<team2score>0</team2score>");
        serve(feeds[0], {});
        calvora::MainWindowSettings s;
        s.feedServer = server.baseUrl();
        s.programDirectory = dir.path();
        s.logicalDpi = 96;
        board = std::make_unique<calvora::FrmMain>(s);
        (void)board->load();
        board->show();
        refresh();  // the first synchronisation
    }

    void serve(const QByteArray& body, QList<QPair<QByteArray, QByteArray>> headers) {
        server.route(calvora::kMatchesFeedPath,
                     {200, body, std::move(headers), HttpTestServer::Behaviour::Answer});
    }

    // A feed other than the one shown.
    void serveTheOtherFeed() {
        serve(feeds[next ^= 1], {});
        etagServed = false;
    }

    bool refresh() {
        QSignalSpy synced(board.get(), &calvora::FrmMain::synchronised);
        QTest::keyClick(board.get(), Qt::Key_F5);
        return synced.wait(10000) && synced.at(0).at(0).toBool();
    }
};

Setup* g_setup = nullptr;

void F5ToRefreshedBoard(benchmark::State& state) {
    Setup& s = *g_setup;
    for (auto _ : state) {
        state.PauseTiming();
        s.serveTheOtherFeed();
        state.ResumeTiming();
        if (!s.refresh()) state.SkipWithError("no refresh");
    }
}
// One refresh a repetition: the aggregates give the median of 20.
BENCHMARK(F5ToRefreshedBoard)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void RefreshAnswered304(benchmark::State& state) {
    Setup& s = *g_setup;
    if (!s.etagServed) {
        // A new feed with an ETag, loaded once: every later refresh asks conditionally.
        s.serve(s.feeds[s.next ^= 1], {{"ETag", "\"bench\""}});
        s.etagServed = s.refresh();
    }
    for (auto _ : state) {
        if (!s.refresh()) state.SkipWithError("no refresh");
    }
}
BENCHMARK(RefreshAnswered304)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

void MemoryOver500Refreshes(benchmark::State& state) {
    Setup& s = *g_setup;
    long first = 0, last = 0;
    for (auto _ : state) {
        s.serveTheOtherFeed();
        s.refresh();
        first = calvora::ResidentKilobytes("VmRSS").toLong();
        for (int i = 1; i < 500; ++i) {
            s.serveTheOtherFeed();
            if (!s.refresh()) state.SkipWithError("no refresh");
        }
        last = calvora::ResidentKilobytes("VmRSS").toLong();
    }
    state.counters["rss_after_1_kB"] = first;
    state.counters["rss_after_500_kB"] = last;
}
BENCHMARK(MemoryOver500Refreshes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, g_setup);
}

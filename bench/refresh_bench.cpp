// The board's refresh against a loopback server: from F5 to the refreshed board when the feed
// changed, the cost of a refresh the server answers with 304, and resident memory after 500
// refreshes against after the first; the resident memory that opening and closing details and
// points windows leaves; and a simulated match day on the refresh timer.
// Run: build/bench/refresh_bench (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "bench/widgetbenchmain.h"
#include "tests/support/httptestserver.h"
#include "ui/details/form1.h"
#include "ui/main/benchmarkhooks.h"
#include "ui/main/frmmain.h"
#include "ui/points/form2.h"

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
        server.route(calvora::kTeamsFeedPath,
                     {200, sample("calvorateams.xml"), {}, HttpTestServer::Behaviour::Answer});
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

long residentKilobytes() {
    return calvora::ResidentKilobytes("VmRSS").toLong();
}

// User and system time of the whole process (the loopback server included), in milliseconds.
double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void dropClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void openAndCloseDetails(calvora::FrmMain& board, int slot) {
    board.ShowMatchDetails(slot);
    if (board.detailsWindow()) board.detailsWindow()->close();
    dropClosedWindows();
}

// F5 in the new window builds the page at once, without its start-up second.
bool openAndClosePoints(calvora::FrmMain& board) {
    QTest::mouseClick(board.pointsTableButton(), Qt::LeftButton);
    calvora::Form2* points = board.pointsWindow();
    if (!points) return false;
    QSignalSpy built(points, &calvora::Form2::built);
    QTest::keyClick(points, Qt::Key_F5);
    const bool ok = built.wait(10000) && built.at(0).at(0).toBool();
    points->close();
    dropClosedWindows();
    return ok;
}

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

// Resident memory that 500 details windows and 100 points windows leave once closed, after a
// first of each has paid for what every window shares.
void WindowsOpenedAndClosed(benchmark::State& state) {
    Setup& s = *g_setup;
    long before = 0, afterDetails = 0, afterPoints = 0;
    for (auto _ : state) {
        openAndCloseDetails(*s.board, 0);
        if (!openAndClosePoints(*s.board)) state.SkipWithError("no points page");
        before = residentKilobytes();
        for (int i = 0; i < 500; ++i) openAndCloseDetails(*s.board, i % 64);
        afterDetails = residentKilobytes();
        for (int i = 0; i < 100; ++i) {
            if (!openAndClosePoints(*s.board)) state.SkipWithError("no points page");
        }
        afterPoints = residentKilobytes();
    }
    state.counters["rss_before_kB"] = before;
    state.counters["details_growth_B_per_window"] = (afterDetails - before) * 1024.0 / 500;
    state.counters["points_growth_B_per_window"] = (afterPoints - afterDetails) * 1024.0 / 100;
}
BENCHMARK(WindowsOpenedAndClosed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A match day: the refresh timer (--refresh) runs the synchronisation 500 times while the
// feed changes every fourth refresh, a details window opens and closes every fifth and a points
// window every twenty-fifth. The timer's interval is shortened: the minutes are not the point.
void MatchDay(benchmark::State& state) {
    Setup& s = *g_setup;
    long rssStart = 0, rssEnd = 0;
    double cpu = 0;
    int refreshes = 0;
    for (auto _ : state) {
        QSignalSpy synced(s.board.get(), &calvora::FrmMain::synchronised);
        rssStart = residentKilobytes();
        const double cpuStart = cpuMilliseconds();
        s.board->refreshTimer()->start(20);
        for (refreshes = 0; refreshes < 500; ++refreshes) {
            if (refreshes % 4 == 0) s.serveTheOtherFeed();
            const int seen = synced.count();
            if (!synced.wait(10000) && synced.count() == seen) {
                state.SkipWithError("no refresh");
                break;
            }
            if (refreshes % 5 == 0) openAndCloseDetails(*s.board, refreshes % 64);
            if (refreshes % 25 == 0 && !openAndClosePoints(*s.board)) {
                state.SkipWithError("no points page");
            }
        }
        s.board->refreshTimer()->stop();
        cpu = cpuMilliseconds() - cpuStart;
        rssEnd = residentKilobytes();
    }
    state.counters["refreshes"] = refreshes;
    state.counters["rss_start_kB"] = rssStart;
    state.counters["rss_end_kB"] = rssEnd;
    state.counters["cpu_ms_per_refresh"] = refreshes ? cpu / refreshes : 0;
}
BENCHMARK(MatchDay)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, g_setup);
}

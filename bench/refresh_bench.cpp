// The board's refresh against a loopback server: from F5 to the refreshed board when the feed
// changed, the cost of a refresh the server answers with 304, and resident memory after 500
// refreshes against after the first; the resident memory that opening and closing details and
// points windows leaves; and a simulated match day on the refresh timer.
// Run: build/bench/refresh_bench (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>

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

// Bytes the heap has handed out and not had back, in every arena; what free lists hold does not
// count, so unlike resident memory it does not depend on where the allocator placed a block.
long heapInUseBytes() {
    return static_cast<long>(mallinfo2().uordblks);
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

// Waits until the widget has been painted: a window is closed once the user has seen it, and
// what its painting leaves behind (the style's drawings in Qt's pixmap cache) is counted too.
bool waitForPaint(QWidget* widget) {
    struct PaintSpy : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted = true;
            return false;
        }
    } spy;
    widget->installEventFilter(&spy);
    const bool painted = QTest::qWaitFor([&spy] { return spy.painted; }, 10000);
    widget->removeEventFilter(&spy);
    return painted;
}

bool openAndCloseDetails(calvora::FrmMain& board, int slot) {
    board.ShowMatchDetails(slot);
    calvora::Form1* details = board.detailsWindow();
    if (!details) return false;
    const bool ok = waitForPaint(details->detailsLabel());
    details->close();
    dropClosedWindows();
    return ok;
}

// F5 in the new window builds the page at once, without its start-up second.
bool openAndClosePoints(calvora::FrmMain& board) {
    QTest::mouseClick(board.pointsTableButton(), Qt::LeftButton);
    calvora::Form2* points = board.pointsWindow();
    if (!points) return false;
    QSignalSpy built(points, &calvora::Form2::built);
    QTest::keyClick(points, Qt::Key_F5);
    const bool ok =
        built.wait(10000) && built.at(0).at(0).toBool() && waitForPaint(points->view()->viewport());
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

// Resident memory and heap in use that 500 details windows and 100 points windows leave once
// closed, after a warm-up has paid for what every later window reuses: Qt's shared objects and
// caches, and the heap pages the allocator has touched, which settle within the first few dozen
// points windows. The warm-up's own growth is counted, and 200 more points windows show whether
// the growth goes on. Resident memory can also jump once by a few hundred kB when a large block,
// such as a window's backing store, first lands in heap pages not touched before: the first
// details windows after points windows did so, hence details windows again at the end of the
// warm-up. The heap in use counts only what is still allocated, wherever it lies.
void WindowsOpenedAndClosed(benchmark::State& state) {
    constexpr int kWarmUp = 50, kDetails = 500, kPoints = 100, kMorePoints = 200;
    Setup& s = *g_setup;
    struct Memory {
        long residentKb = 0;
        long heapBytes = 0;
    };
    const auto now = [] { return Memory{residentKilobytes(), heapInUseBytes()}; };
    Memory start, before, afterDetails, afterPoints, afterMorePoints;
    const auto details = [&state, &s](int count) {
        for (int i = 0; i < count; ++i) {
            if (!openAndCloseDetails(*s.board, i % 64)) state.SkipWithError("no details shown");
        }
    };
    const auto points = [&state, &s](int count) {
        for (int i = 0; i < count; ++i) {
            if (!openAndClosePoints(*s.board)) state.SkipWithError("no points page");
        }
    };
    for (auto _ : state) {
        start = now();
        details(kWarmUp);
        points(kWarmUp);
        details(kWarmUp);
        before = now();
        details(kDetails);
        afterDetails = now();
        points(kPoints);
        afterPoints = now();
        points(kMorePoints);
        afterMorePoints = now();
    }
    const auto perWindow = [&state](const char* name, const Memory& from, const Memory& to,
                                    int windows) {
        state.counters[std::string(name) + "_growth_B_per_window"] =
            (to.residentKb - from.residentKb) * 1024.0 / windows;
        state.counters[std::string(name) + "_heap_B_per_window"] =
            static_cast<double>(to.heapBytes - from.heapBytes) / windows;
    };
    state.counters["rss_before_kB"] = before.residentKb;
    state.counters["warmup_growth_kB"] = before.residentKb - start.residentKb;
    perWindow("details", before, afterDetails, kDetails);
    perWindow("points", afterDetails, afterPoints, kPoints);
    perWindow("more_points", afterPoints, afterMorePoints, kMorePoints);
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
            if (refreshes % 5 == 0 && !openAndCloseDetails(*s.board, refreshes % 64)) {
                state.SkipWithError("no details shown");
            }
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

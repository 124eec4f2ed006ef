// From a click on the Points Table button to the standings page shown, for the 32 teams of the
// sample feed served from a loopback server. The window waits one second before it builds, as
// designed; the second figure is the build itself, from that tick to the page shown.
// Run: build/bench/points_bench (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "bench/widgetbenchmain.h"
#include "tests/support/httptestserver.h"
#include "ui/main/frmmain.h"

namespace {

struct Setup {
    QTemporaryDir dir;
    HttpTestServer server;
    std::unique_ptr<calvora::FrmMain> board;
    bool started = false;

    Setup() {
        server.listen();
        const QString sample = QStringLiteral(CALVORA_SAMPLE_DIR "/calvora/");
        server.serveFile(calvora::kMatchesFeedPath, sample + "calvoramatches.xml");
        server.serveFile(calvora::kTeamsFeedPath, sample + "calvorateams.xml");
        calvora::MainWindowSettings s;
        s.feedServer = server.baseUrl();
        s.programDirectory = dir.path();
        s.logicalDpi = 96;
        board = std::make_unique<calvora::FrmMain>(s);
        started = board->load().ok();
        board->show();
    }
};

// Made in main() and gone before the application object: widgets must not outlive it.
Setup* g_setup = nullptr;

Setup& setup() {
    return *g_setup;
}

void ClickToPageShown(benchmark::State& state) {
    if (!setup().started) state.SkipWithError("the board did not start");
    calvora::FrmMain& board = *setup().board;
    for (auto _ : state) {
        QTest::mouseClick(board.pointsTableButton(), Qt::LeftButton);
        calvora::Form2* points = board.pointsWindow();
        QSignalSpy built(points, &calvora::Form2::built);
        if (!built.wait(10000) || !built.at(0).at(0).toBool()) state.SkipWithError("no page");
        state.PauseTiming();
        points->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(ClickToPageShown)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BuildFromTickToPageShown(benchmark::State& state) {
    if (!setup().started) state.SkipWithError("the board did not start");
    calvora::FrmMain& board = *setup().board;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::mouseClick(board.pointsTableButton(), Qt::LeftButton);
        calvora::Form2* points = board.pointsWindow();
        points->buildTimer()->stop();
        QSignalSpy built(points, &calvora::Form2::built);
        state.ResumeTiming();
        points->showpoints();
        if (!built.wait(10000) || !built.at(0).at(0).toBool()) state.SkipWithError("no page");
        QCoreApplication::processEvents();  // the view's first paint
        state.PauseTiming();
        points->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BuildFromTickToPageShown)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv, g_setup);
}

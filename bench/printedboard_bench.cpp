// What the synchronisation pays to print another tournament over the program's own picture:
// every team of every slot, the title and the final differ from it. At 1x and at 2x, the
// ratio of the 2x artwork.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include "core/boardprint.h"
#include "core/records.h"
#include "ui/main/printedboard.h"

namespace calvora {
namespace {

MatchTable anotherTournament() {
    MatchTable table;
    table.reset(kSlotCount);
    for (int match = 1; match <= kSlotCount; ++match) {
        MatchFields f;
        f.number = std::to_string(match);
        f.date = "11-06-2031";
        f.time = "14.00";
        f.team1 = match == kSlotCount ? "Principality of Norrland" : "Zan " + std::to_string(match);
        f.team2 = "Qor " + std::to_string(match);
        table.store(match, f);
    }
    return table;
}

void BM_PrintAnotherTournament(benchmark::State& state) {
    const int ratio = static_cast<int>(state.range(0));
    QImage ground(1000 * ratio, 700 * ratio, QImage::Format_RGB32);
    ground.fill(Qt::white);
    ground.setDevicePixelRatio(ratio);
    const QPixmap artwork = QPixmap::fromImage(ground);
    const MatchTable matches = anotherTournament();
    // A picture file not yet written is the program's own resource about to be.
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelinterface.jpg"));
    for (auto _ : state) {
        state.PauseTiming();
        PrintedBoard board;
        board.setArtwork(artwork, ArtworkOrigin::before(path, 101));
        state.ResumeTiming();
        const std::optional<QPixmap> printed = board.update(matches);
        if (!printed) state.SkipWithError("nothing was printed");
        benchmark::DoNotOptimize(printed);
    }
}
BENCHMARK(BM_PrintAnotherTournament)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvora

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

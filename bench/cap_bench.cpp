// Peak memory of the program when a feed server sends far more than the 8 MiB cap, against a
// plain run on the sample: the real binary (build/calvora), started once per case against a
// loopback server on a thread of its own, reports its peak once the synchronisation has ended.
// Run: build/bench/cap_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/httptestserver.h"

namespace {

constexpr qint64 MiB = 1024 * 1024;

// Runs the program to the end of its synchronisation; its peak resident memory in kB.
long programPeak(HttpTestServerThread& s, QString* loaded) {
    // A copy in a folder of its own, which it writes the artwork into, with the HTTP module it
    // loads from beside itself: without it no feed is read at all.
    QTemporaryDir dir;
    const QString built = QCoreApplication::applicationDirPath() + "/../";
    for (const char* file : {"calvora", "libcalvora_http.so"}) {
        QFile::copy(built + file, dir.filePath(file));
        QFile::setPermissions(dir.filePath(file),
                              QFile::permissions(dir.filePath(file)) | QFileDevice::ExeOwner);
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", CALVORA_OFFSCREEN_DESKTOP);
    program.setProcessEnvironment(env);
    program.start(dir.filePath("calvora"), {"--feed-server", s.url(""), "--exit-after", "synced"});
    program.waitForFinished(60000);
    const QString out = QString::fromLocal8Bit(program.readAllStandardError());
    const auto m = QRegularExpression("feed_loaded=(\\d) peak_rss_kb=(\\d+)").match(out);
    if (!m.hasMatch()) return -1;
    *loaded = m.captured(1);
    return m.captured(2).toLong();
}

void Peak(benchmark::State& state, qint64 bytes, bool announced) {
    HttpTestServerThread s;
    HttpTestServer::Route r;
    if (bytes == 0) {
        QFile sample(QStringLiteral(CALVORA_SAMPLE_DIR "/calvora/calvoramatches.xml"));
        sample.open(QIODevice::ReadOnly);
        r.body = sample.readAll();
    } else {
        r.behaviour = HttpTestServer::Behaviour::Flood;
        r.floodBytes = bytes;
        r.announceLength = announced;
    }
    s.run([&] { s.server()->route(QStringLiteral("/calvora/calvoramatches.xml"), r); });
    long peak = 0;
    QString loaded;
    for (auto _ : state) peak = programPeak(s, &loaded);
    if (peak < 0) state.SkipWithError("the program reported nothing");
    // The sample must load and a flood must not: anything else measures the wrong program.
    if (loaded.toInt() != (bytes == 0 ? 1 : 0)) state.SkipWithError("unexpected feed outcome");
    state.counters["peak_rss_kB"] = peak;
    state.counters["feed_loaded"] = loaded.toInt();
}

BENCHMARK_CAPTURE(Peak, plain_sample, 0, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peak, body_50MiB_announced, 50 * MiB, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peak, body_50MiB_unannounced, 50 * MiB, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peak, body_400MiB_announced, 400 * MiB, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Peak, body_400MiB_unannounced, 400 * MiB, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

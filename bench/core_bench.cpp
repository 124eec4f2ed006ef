// Feed parsing and board filling against pugixml's own parse of the same bytes, and the points
// page for a full teams feed. Run: build/bench/core_bench
#include <benchmark/benchmark.h>

#include "bench/samplefile.h"
#include "core/boardfill.h"
#include "core/pointspage.h"
#include "platform/localzone.h"

namespace {

const std::string& matchesBytes() {
    static const std::string bytes = SampleFile("calvoramatches.xml");
    return bytes;
}

struct NullBoard : calvora::BoardSink {
    void setDateCell(int, const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
    void setTimeCell(int, const std::string& t) override { benchmark::DoNotOptimize(t.data()); }
    void setScores(int, const std::string& a, const std::string& b) override {
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
    }
};

void PugixmlParseOnly(benchmark::State& state) {
    const std::string& bytes = matchesBytes();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(PugixmlParseOnly);

void ParseAndFillBoard(benchmark::State& state) {
    const std::string& bytes = matchesBytes();
    const calvora::KickoffOffsets offsets("-5.30");
    for (auto _ : state) {
        calvora::FeedDocument doc;
        benchmark::DoNotOptimize(doc.parse(bytes));
        NullBoard board;
        calvora::MatchTable nodes;
        const auto result = calvora::FillBoard(doc, offsets, board, nodes);
        if (!result) state.SkipWithError(result.message().c_str());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseAndFillBoard);

// As the program runs it: every kick-off asks the system zone for its own offset.
void ParseAndFillBoardWithZoneLookups(benchmark::State& state) {
    const std::string& bytes = matchesBytes();
    const calvora::KickoffOffsets offsets(
        calvora::GetLocalOffset(), [zone = calvora::LocalZoneSnapshot()](std::int64_t instant) {
            return zone.offsetAt(instant);
        });
    for (auto _ : state) {
        calvora::FeedDocument doc;
        benchmark::DoNotOptimize(doc.parse(bytes));
        NullBoard board;
        calvora::MatchTable nodes;
        benchmark::DoNotOptimize(calvora::FillBoard(doc, offsets, board, nodes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseAndFillBoardWithZoneLookups);

// A matches feed of about `bytes` bytes: the sample's 64 matches, then its match elements again
// and again (the same numbers, so the filling goes through every one of them).
std::string feedOfSize(std::size_t bytes) {
    const std::string& sampleFeed = matchesBytes();
    const std::size_t first = sampleFeed.find("<match>");
    const std::size_t end = sampleFeed.rfind("</match>") + 8;
    const std::string matches = sampleFeed.substr(first, end - first);
    std::string feed = sampleFeed.substr(0, end);
    while (feed.size() + matches.size() < bytes) feed += matches;
    return feed + sampleFeed.substr(end);
}

// Cost against feed size up to the 8 MiB cap; compare with the parse alone at each size.
void ParseAndFillBySize(benchmark::State& state) {
    const std::string bytes = feedOfSize(static_cast<std::size_t>(state.range(0)));
    const calvora::KickoffOffsets offsets("-5.30");
    const bool fill = state.range(1) != 0;
    for (auto _ : state) {
        calvora::FeedDocument doc;
        if (!doc.parse(bytes)) state.SkipWithError("feed did not parse");
        if (!fill) continue;
        NullBoard board;
        calvora::MatchTable nodes;
        benchmark::DoNotOptimize(calvora::FillBoard(doc, offsets, board, nodes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseAndFillBySize)
    ->ArgNames({"bytes", "fill"})
    ->ArgsProduct({{64 << 10, 512 << 10, 2 << 20, 8 << 20}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BuildPointsPage32Teams(benchmark::State& state) {
    calvora::FeedDocument doc;
    benchmark::DoNotOptimize(doc.parse(SampleFile("calvorateams.xml")));
    const auto teams = calvora::ReadTeams(doc);
    if (!teams || teams->size() != 32) {
        state.SkipWithError("sample teams feed did not read");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(calvora::BuildPointsPage(*teams));
}
BENCHMARK(BuildPointsPage32Teams);

}  // namespace

BENCHMARK_MAIN();

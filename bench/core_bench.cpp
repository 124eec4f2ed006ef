// Feed parsing and board filling against pugixml's own parse of the same bytes, and the points
// page for a full teams feed. Run: build/bench/core_bench
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "core/boardfill.h"
#include "core/pointspage.h"
#include "platform/localzone.h"

namespace {

std::string sample(const char* name) {
    std::ifstream in(std::string(CALVORA_SAMPLE_DIR) + "/calvora/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string& matchesBytes() {
    static const std::string bytes = sample("calvoramatches.xml");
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

void BuildPointsPage32Teams(benchmark::State& state) {
    calvora::FeedDocument doc;
    benchmark::DoNotOptimize(doc.parse(sample("calvorateams.xml")));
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

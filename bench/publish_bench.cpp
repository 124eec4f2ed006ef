// The publisher's `result` (set a score, recompute the standings, fill the bracket, edit both
// feeds and read them back) against the parse of the two feeds alone, on the demo tournament and
// on a matches feed near the 8 MiB cap; and the check of both. Run: build/bench/publish_bench
#include <benchmark/benchmark.h>

#include "bench/samplefile.h"
#include "core/feedcheck.h"
#include "core/feeddocument.h"
#include "core/publish.h"

namespace {

// The demo feeds, or with every match's notes grown until the matches feed is about `bytes`
// long: the same 64 matches, so the rules do the same work on a larger document.
calvora::FeedTexts feeds(std::size_t bytes) {
    calvora::FeedTexts f{SampleFile("calvoramatches.xml"), SampleFile("calvorateams.xml")};
    if (bytes == 0) return f;
    const std::size_t perMatch = (bytes - f.matches.size()) / 64;
    const std::string filler = "A long report of the match, written as it went. ";
    std::string notes;
    while (notes.size() + filler.size() <= perMatch) notes += filler;
    std::string grown;
    std::size_t at = 0;
    for (std::size_t close; (close = f.matches.find("</matchnotes>", at)) != std::string::npos;) {
        grown.append(f.matches, at, close - at);
        grown += notes;
        at = close;
        grown.append(f.matches, at, 13);
        at += 13;
    }
    grown.append(f.matches, at);
    f.matches = std::move(grown);
    return f;
}

void ParseBothFeeds(benchmark::State& state) {
    const calvora::FeedTexts f = feeds(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        calvora::FeedDocument matches, teams;
        if (!matches.parse(f.matches) || !teams.parse(f.teams)) state.SkipWithError("no parse");
    }
    state.counters["matches_bytes"] = static_cast<double>(f.matches.size());
    state.SetBytesProcessed(state.iterations() * (f.matches.size() + f.teams.size()));
}
BENCHMARK(ParseBothFeeds)->Arg(0)->Arg(8000000)->Unit(benchmark::kMillisecond);

// Match 41, the first without a result in the demo: a group match whose result changes its
// group's standings and, as the groups before it are complete, leaves slots to fill.
void PublishResult(benchmark::State& state) {
    const calvora::FeedTexts f = feeds(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto out = calvora::PublishChange(f, calvora::SetResult{41, 2, 1, {}, {}});
        if (!out) state.SkipWithError(out.error().message().c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["matches_bytes"] = static_cast<double>(f.matches.size());
    state.SetBytesProcessed(state.iterations() * (f.matches.size() + f.teams.size()));
}
BENCHMARK(PublishResult)->Arg(0)->Arg(8000000)->Unit(benchmark::kMillisecond);

// The check reads both feeds as the viewer does, fills a board and compares every row and slot.
void CheckBothFeeds(benchmark::State& state) {
    const calvora::FeedTexts f = feeds(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(calvora::CheckFeeds(f));
    state.counters["matches_bytes"] = static_cast<double>(f.matches.size());
}
BENCHMARK(CheckBothFeeds)->Arg(0)->Arg(8000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The calendar export against the parse of the same feed alone, for the sample and for a feed
// at the 8 MiB cap: time per run, and the peak of the heap during one run (every malloc of the
// process counted, libical's and pugixml's too). Run: build/bench/calendar_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "core/calendarexport.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> g_heap{0};
std::atomic<long long> g_peak{0};

void grew(void* p) {
    if (!p) return;
    const long long now = g_heap += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void shrinking(void* p) {
    if (p) g_heap -= static_cast<long long>(malloc_usable_size(p));
}

}  // namespace

// Every allocation of the process passes here, so the peak covers the C libraries as well.
extern "C" {
void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    grew(p);
    return p;
}
void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    grew(p);
    return p;
}
void* realloc(void* old, size_t size) {
    shrinking(old);
    void* p = __libc_realloc(old, size);
    grew(p ? p : (size == 0 ? nullptr : old));
    return p;
}
void* memalign(size_t alignment, size_t size) {
    void* p = __libc_memalign(alignment, size);
    grew(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) {
    shrinking(p);
    __libc_free(p);
}
}

namespace {

constexpr std::int64_t kNow = 1812000000;

std::string sampleFeed() {
    std::ifstream in(std::string(CALVORA_SAMPLE_DIR) + "/calvora/calvoramatches.xml",
                     std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The sample's matches again and again up to `bytes`, numbered on, so that every one of them
// becomes an event.
std::string feedOfSize(std::size_t bytes) {
    const std::string sample = sampleFeed();
    const std::size_t first = sample.find("<match>");
    const std::size_t end = sample.rfind("</match>") + 8;
    std::vector<std::string> matches;
    for (std::size_t at = first; at < end;) {
        const std::size_t close = sample.find("</match>", at) + 8;
        matches.push_back(sample.substr(at, close - at));
        at = sample.find("<match>", close);
        if (at == std::string::npos) break;
    }
    std::string feed = sample.substr(0, first);
    const std::string tail = sample.substr(end);
    for (long long number = 1;; ++number) {
        std::string match = matches[(number - 1) % matches.size()];
        const std::size_t open = match.find("<number>") + 8;
        match.replace(open, match.find("</number>") - open, std::to_string(number));
        if (feed.size() + match.size() + tail.size() > bytes) break;
        feed += match;
    }
    return feed + tail;
}

const std::string& feed(std::int64_t which) {
    if (which == 0) {
        static const std::string sample = sampleFeed();
        return sample;
    }
    static const std::string cap = feedOfSize(8 << 20);
    return cap;
}

void run(benchmark::State& state, bool exportToo) {
    const std::string& bytes = feed(state.range(0));
    long long peak = 0;
    int events = 0;
    for (auto _ : state) {
        g_peak = g_heap.load();
        const long long base = g_heap.load();
        {
            calvora::FeedDocument doc;
            if (!doc.parse(bytes)) state.SkipWithError("the feed did not parse");
            if (exportToo) {
                calvora::CalendarRequest request;
                request.now = kNow;
                const calvora::CalendarExport calendar = calvora::ExportCalendar(doc, request);
                events = calendar.events;
                benchmark::DoNotOptimize(calendar.text.data());
            }
        }
        peak = std::max(peak, g_peak.load() - base);
    }
    state.counters["feed_MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["heap_peak_MiB"] = static_cast<double>(peak) / (1 << 20);
    if (exportToo) state.counters["events"] = events;
}

void Parse(benchmark::State& state) {
    run(state, false);
}
void ParseAndExport(benchmark::State& state) {
    run(state, true);
}
// 0: the sample; 1: a feed at the cap.
BENCHMARK(Parse)->ArgName("cap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndExport)->ArgName("cap")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

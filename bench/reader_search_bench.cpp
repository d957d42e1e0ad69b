// A search that hits near the end of a 615 KB, 10,000-line article: ^R from
// line 1 to the only "zephyrine" on line 9,990, markup on and off, on the
// simulated PC. The article's lines are in the line store before timing.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/checked.h"
#include "bench/magazine.h"
#include "reader/reader.h"
#include "reader/search.h"
#include "tests/support/sim_pc.h"

namespace {

using korvu::Reader;

using korvu::bench::Expect;

struct Searcher {
  sim::SimPc sim;
  Reader r{sim.pc()};
  explicit Searcher(int markupEvery) {
    const std::string text = korvu::bench::MakeSearchArticle(markupEvery);
    korvu::StartLineStore(r);
    korvu::SplitIntoLines(r, reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint32_t>(text.size()));
    korvu::FinishLineStore(r);
    r.view.SearchText = "ZEPHYRINE";
  }
  // One ^R from the top of the article, as the main loop runs it.
  bool Once(bool markup) {
    korvu::ViewState& v = r.view;
    v.TopLine = 1;
    v.LeftColumn = 1;
    v.MarkupOn = v.WholeLines = markup;
    v.RepeatSearch = true;
    korvu::FindDialog(r);
    v.RepeatSearch = false;
    return v.TopLine == korvu::bench::kSearchHitLine && v.LeftColumn == 16;
  }
};

void Search(benchmark::State& state, int markupEvery, bool markup) {
  Searcher s(markupEvery);
  bool hit = true;
  for (auto _ : state) hit = s.Once(markup) && hit;
  Expect(state, hit, "the search did not stop at the hit");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 630000);
}

// Markup on, one line in 50 marked up (as the magazine's articles are).
void BM_SearchHitMarkupOn(benchmark::State& st) {
  Search(st, 50, true);
}
// Markup on, every line marked up: each line is rendered before it is searched.
void BM_SearchHitMarkupOnEveryLine(benchmark::State& st) {
  Search(st, 1, true);
}
void BM_SearchHitMarkupOff(benchmark::State& st) {
  Search(st, 50, false);
}

}  // namespace

BENCHMARK(BM_SearchHitMarkupOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchHitMarkupOnEveryLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchHitMarkupOff)->Unit(benchmark::kMillisecond);

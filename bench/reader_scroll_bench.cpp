// Scrolling a 5,000-line, heavily marked-up article (about what the line
// store's 640 KB of text holds) on the simulated PC: each key goes through the
// main loop's key read, its command and the repaint of all 23 rows. Reports
// keys handled per second, after checking that every key moved the view.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/checked.h"
#include "reader/reader.h"
#include "tests/support/sim_pc.h"
#include "toolkit/platform/keys.h"

namespace {

using korvu::Reader;

constexpr int kLines = 5000;

// Every line: colour codes every few words, a crosslink, a character by
// number and a code that leaves nothing; about 70 visible columns.
std::string MarkedUpArticle(int lines) {
  const std::string m(1, '\xF8');
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    text += m + "5Line " + std::to_string(i) + m + "> of the " + m + "LNKarticle" +
            std::to_string(i % 97) + m + "crosslinked text" + m + "LKE" + m + "; and " + m +
            "ASC065 " + m + "COL000" + m + "Vcoloured" + m + "5 words, " + m + "=more " + m +
            "8words to the end.\r\n";
  }
  return text;
}

struct Scroller {
  sim::SimPc sim;
  Reader r{sim.pc()};
  explicit Scroller(bool direct) {
    r.tk.settings.DirectScreen = direct;
    const std::string text = MarkedUpArticle(kLines);
    korvu::StartLineStore(r);
    korvu::SplitIntoLines(r, reinterpret_cast<const uint8_t*>(text.data()),
                          static_cast<uint32_t>(text.size()));
    korvu::FinishLineStore(r);
    r.start.ArticleMark = r.pc.heap.TakeMark();  // leaving frees the page, not the article
  }
  // Scripts `keys` presses of one key and an Esc, shows the article on a
  // second level and runs the main loop until the Esc.
  void Run(benchmark::State& state, uint8_t scan, int keys, bool markup) {
    state.PauseTiming();
    for (int i = 0; i < keys; ++i) sim.host().Ext(scan);
    sim.host().Key(27);
    r.visits.VisitDepth = 2;
    r.visits.VisitStack[2].View = korvu::VisitRecord{};
    korvu::ShowArticle(r);
    r.view.MarkupOn = markup;
    r.view.WholeLines = markup;
    korvu::PaintPage(r);
    state.ResumeTiming();
    korvu::MainLoop(r);
  }
};

// `step` lines per key: every key must have moved the view.
void Scroll(benchmark::State& state, uint8_t scan, int step, int keys, bool markup, bool direct) {
  Scroller s(direct);
  for (auto _ : state) s.Run(state, scan, keys, markup);
  const int lines = korvu::LineCount(s.r);
  const int top = s.r.view.TopLine;
  korvu::bench::Expect(state, lines == kLines && top == 1 + step * keys,
                       std::to_string(lines) + " lines, top line " + std::to_string(top) +
                           " after " + std::to_string(keys) + " keys");
  state.SetItemsProcessed(state.iterations() * keys);
  state.counters["time_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations() * keys),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DownMarkup(benchmark::State& st) {
  Scroll(st, pc::scan::kDown, 1, 4900, true, true);
}
void BM_DownPlain(benchmark::State& st) {
  Scroll(st, pc::scan::kDown, 1, 4900, false, true);
}
void BM_DownMarkupConsole(benchmark::State& st) {
  Scroll(st, pc::scan::kDown, 1, 4900, true, false);
}
void BM_PgDnMarkup(benchmark::State& st) {
  Scroll(st, pc::scan::kPgDn, 22, 220, true, true);
}
void BM_PgDnPlain(benchmark::State& st) {
  Scroll(st, pc::scan::kPgDn, 22, 220, false, true);
}

}  // namespace

BENCHMARK(BM_DownMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownMarkupConsole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDnMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgDnPlain)->Unit(benchmark::kMillisecond);

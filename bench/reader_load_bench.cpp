// The scan of a whole data file and the load of one article into the line
// store, on the simulated PC. KV_BENCH_DATA and KV_BENCH_ARTICLE name files to
// measure (as the side-by-side script does); otherwise a 20 MB magazine and a
// 600 KB article are generated.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "bench/checked.h"
#include "bench/magazine.h"
#include "reader/reader.h"
#include "tests/support/sim_pc.h"

namespace {

using korvu::Reader;

using korvu::bench::Expect;

std::string FileOrGenerated(const char* env, const std::function<std::string()>& make,
                            bool& generated) {
  generated = std::getenv(env) == nullptr;
  if (const char* path = std::getenv(env)) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  return make();
}

// Runs fn inside a program on the PC, with a Reader that has its file buffer.
void InReader(pc::Pc& pc, const std::function<void(Reader&)>& fn) {
  static const std::function<void(Reader&)>* body;
  body = &fn;
  pc.ending = false;
  pc::RunProgram(pc, [](pc::Pc& p) {
    Reader r(p);
    r.tk.settings.Quiet = true;
    r.data.FileBuffer = p.heap.AllocArray<uint8_t>(korvu::kFileBufferSize);
    (*body)(r);
    return 0;
  });
}

void BM_ScanDataFile(benchmark::State& state) {
  const korvu::bench::MagazineSpec spec;
  bool generated = false;
  const std::string data = FileOrGenerated(
      "KV_BENCH_DATA", [&] { return korvu::bench::MakeMagazine(spec); }, generated);
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", data);
  size_t articles = 0;
  for (auto _ : state) {
    auto mark = sim.pc().heap.TakeMark();
    InReader(sim.pc(), [&](Reader& r) {
      r.data.DataFilePath = "EKLA.DAT";
      korvu::ScanDataFile(r);
      articles = 0;
      for (auto* e = r.data.Directory.First; e; e = e->Next) ++articles;
    });
    sim.pc().heap.Release(mark);
  }
  // The generated magazine holds spec.articles articles; any given file at least one.
  Expect(state, generated ? articles == static_cast<size_t>(spec.articles) : articles > 0,
         "the scan found " + std::to_string(articles) + " articles");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["articles"] = static_cast<double>(articles);
}
BENCHMARK(BM_ScanDataFile)->Unit(benchmark::kMillisecond);

void BM_LoadArticle(benchmark::State& state) {
  bool generated = false;
  const std::string data = FileOrGenerated(
      "KV_BENCH_ARTICLE", [] { return korvu::bench::MakeBigArticle(600 * 1024, 3); }, generated);
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", data);
  int32_t lines = 0;
  size_t storeBytes = 0;
  for (auto _ : state) {
    auto mark = sim.pc().heap.TakeMark();
    InReader(sim.pc(), [&](Reader& r) {
      r.data.DataFilePath = "EKLA.DAT";
      korvu::ArticleEntry entry;
      entry.Start = 9;
      entry.Length = static_cast<uint32_t>(data.size() - 9);
      r.visits.VisitStack[1].Entry = &entry;
      r.visits.VisitDepth = 1;
      const size_t before = r.pc.heap.used();
      korvu::OpenArticle(r);
      storeBytes = r.pc.heap.used() - before;
      lines = korvu::LineCount(r);
    });
    sim.pc().heap.Release(mark);
  }
  // Every generated line is short and ends with CR LF: one line per line feed.
  const auto feeds = std::count(data.begin() + 9, data.end(), '\n');
  Expect(state, generated ? lines == feeds : lines > 0,
         "the load gave " + std::to_string(lines) + " lines for " + std::to_string(feeds) +
             " line feeds");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  state.counters["lines"] = lines;
  state.counters["store_bytes"] = static_cast<double>(storeBytes);
}
BENCHMARK(BM_LoadArticle)->Unit(benchmark::kMillisecond);

}  // namespace

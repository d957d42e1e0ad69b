// Start-up with a valid KORVU.IDX against start-up with a scan of the data
// file (and the writing of the cache), for the sample magazine and for a
// magazine of 1,000 articles. One start runs the whole reader on the
// simulated PC: start-up, the index article shown, Alt-D and the exit.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/checked.h"
#include "bench/magazine.h"
#include "reader/reader.h"
#include "tests/support/sim_pc.h"

namespace {

using korvu::bench::Expect;

std::string Sample() {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/data/EKLA.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Magazine1000() {
  korvu::bench::MagazineSpec spec;
  spec.articles = 1000;
  return korvu::bench::MakeMagazine(spec);
}

void Start(sim::SimPc& sim) {
  std::string& log = sim.host().consoleLog;
  if (log.size() > (1u << 20)) log.clear();
  sim.host().AltLetter('d');
  sim.pc().ending = false;
  const pc::Heap::Mark mark = sim.pc().heap.TakeMark();
  pc::RunProgram(sim.pc(), &korvu::ReaderMain);
  sim.pc().heap.Release(mark);
}

void Starts(benchmark::State& state, const std::string& data, bool cache) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", data);
  Start(sim);  // leaves the cache
  if (!sim.Exists("KORVU.IDX")) {
    Expect(state, false, "no cache was written");
    return;
  }
  sim.host().consoleLog.clear();
  Start(sim);
  const bool fromCache = sim.host().consoleLog.find("Reading index ") != std::string::npos;
  if (!fromCache) {
    Expect(state, false, "the cache was not read");
    return;
  }
  for (auto _ : state) {
    if (!cache) {
      state.PauseTiming();
      std::remove(sim.Path("KORVU.IDX").c_str());
      state.ResumeTiming();
    }
    Start(sim);
  }
  state.counters["data_bytes"] = static_cast<double>(data.size());
  state.counters["cache_bytes"] = static_cast<double>(sim.ReadFile("KORVU.IDX").size());
}

void BM_SampleStartWithCache(benchmark::State& st) {
  Starts(st, Sample(), true);
}
void BM_SampleStartWithScan(benchmark::State& st) {
  Starts(st, Sample(), false);
}
void BM_Magazine1000StartWithCache(benchmark::State& st) {
  Starts(st, Magazine1000(), true);
}
void BM_Magazine1000StartWithScan(benchmark::State& st) {
  Starts(st, Magazine1000(), false);
}

}  // namespace

BENCHMARK(BM_SampleStartWithCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleStartWithScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Magazine1000StartWithCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Magazine1000StartWithScan)->Unit(benchmark::kMillisecond);

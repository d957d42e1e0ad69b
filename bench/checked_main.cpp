// The benchmarks' main: the usual run, then status 1 when any run was wrong.
#include "bench/checked.h"

namespace korvu::bench {

namespace {
bool gWrongResult = false;
}  // namespace

void Expect(benchmark::State& state, bool ok, const std::string& what) {
  if (ok) return;
  gWrongResult = true;
  state.SkipWithError(what.c_str());
}

}  // namespace korvu::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return korvu::bench::gWrongResult ? 1 : 0;
}

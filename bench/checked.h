// A benchmark that measured something other than the work it was given (a
// broken scan or load would otherwise pass as a fast one) is reported as an
// error and makes the program end with status 1.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace korvu::bench {

void Expect(benchmark::State& state, bool ok, const std::string& what);

}  // namespace korvu::bench

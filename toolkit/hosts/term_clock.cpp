/*
 * Reads the host clock as monotonic milliseconds, the local time of day in milliseconds, and the
 * wait until the local time next crosses a timer-tick boundary.
 */
#include "toolkit/hosts/term_clock.h"

#include <time.h>

#include <cmath>

namespace pc::term {

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

double LocalMsOfDay() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 +
         static_cast<double>(ts.tv_nsec) / 1e6;
}

int MsToNextTick() {
  double ms = LocalMsOfDay();
  double next = (std::floor(ms / kMsPerTick) + 1) * kMsPerTick;
  // The cast truncates, which would wake just short of the boundary; the added millisecond lands
  // the wait past it.
  return static_cast<int>(next - ms) + 1;
}

}  // namespace pc::term

// The on-screen clock's controls. The clock itself comes later: until then it
// is never installed, InstallClock leaves it so, and ClockControl answers false.
#pragma once

#include <cstdint>

#include "toolkit/platform/pc.h"

namespace clk {

struct ClockState {
  bool ClockInstalled = false;
};

void InstallClock(pc::Pc& pc, ClockState& c);
void RemoveClock(pc::Pc& pc, ClockState& c);
bool ClockControl(pc::Pc& pc, ClockState& c, uint16_t command, uint16_t position);

}  // namespace clk

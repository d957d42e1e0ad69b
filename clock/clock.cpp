#include "clock/clock.h"

namespace clk {

void InstallClock(pc::Pc&, ClockState&) {}

void RemoveClock(pc::Pc&, ClockState& c) {
  c.ClockInstalled = false;
}

bool ClockControl(pc::Pc& pc, ClockState& c, uint16_t command, uint16_t) {
  if (!c.ClockInstalled || (command & 0xFF) > 3) return false;
  if ((command & 0xFF) == 0) RemoveClock(pc, c);
  return true;
}

}  // namespace clk

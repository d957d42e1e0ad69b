// Installing and removing the clock, and the four commands of ClockControl.
#include "clock/clock.h"

#include "clock/hooks.h"

namespace clk {

namespace {

constexpr uint8_t kVideoVector = 0x10;
constexpr uint8_t kTickVector = 0x1C;

// Puts the machine back as installation found it.
void Unhook(ClockState& c) {
  pc::Pc& pc = *c.machine;
  c.ClockInstalled = false;
  c.ClockRemoved = true;
  pc.SetVector(kVideoVector, c.SavedVideo);
  pc.SetVector(kTickVector, c.SavedTick);
  pc.ctrlBreakChecking = c.SavedBreakChecking;
}

pc::ExitLink OwnStep(ClockState& c) {
  return {&ClockExitStep, &c};
}

}  // namespace

ClockState::~ClockState() {
  if (ClockInstalled) Unhook(*this);
}

void ClockExitStep(void* ctx) {
  ClockState& c = *static_cast<ClockState*>(ctx);
  // The chain took this step off before running it; the older steps follow.
  c.machine->exitProc = c.SavedExit;
  if (c.ClockInstalled) Unhook(c);
}

void InstallClock(pc::Pc& pc, ClockState& c) {
  if (c.ClockInstalled || c.ClockRemoved) return;
  c.machine = &pc;
  c.Attribute = 7;
  c.Position = 0;
  c.DrawingCursor = 0;
  c.Countdown = 1;
  c.Busy = 0;
  c.DisplayOn = 0;
  c.SavedVideo = pc.GetVector(kVideoVector);
  c.SavedTick = pc.GetVector(kTickVector);
  c.SavedBreakChecking = pc.ctrlBreakChecking;
  pc.ctrlBreakChecking = false;
  c.SavedExit = pc.exitProc;
  pc.exitProc = OwnStep(c);
  c.ClockInstalled = true;
  pc.SetVector(kVideoVector, {&VideoHook, &c});
  pc.SetVector(kTickVector, {&TickHook, &c});
}

void RemoveClock(pc::Pc& pc, ClockState& c) {
  if (!c.ClockInstalled) return;
  // Only a step at the head is taken off here: one that still has newer steps
  // ahead of it stays and chains on when its turn comes, so none of them is lost.
  if (pc.exitProc == OwnStep(c)) pc.exitProc = c.SavedExit;
  Unhook(c);
}

bool ClockControl(pc::Pc& pc, ClockState& c, uint16_t command, uint16_t position) {
  if (!c.ClockInstalled) return false;
  switch (command & 0xFF) {
    case 0:
      RemoveClock(pc, c);
      return true;
    case 1:
      c.DisplayOn = c.DisplayOn == 1 ? 0 : 1;
      return true;
    case 2:
      c.Position = position;
      return true;
    case 3:
      c.Attribute = static_cast<uint8_t>(command >> 8);
      return true;
    default:
      return false;
  }
}

}  // namespace clk

// The on-screen clock: a resident hook on the timer tick that draws the time
// of day, HH:MM:SS, through the video BIOS about once a second, and a hook on
// the video services that keeps the tick from entering the video BIOS twice.
// The program steers it with ClockControl alone.
#pragma once

#include <cstdint>

#include "toolkit/platform/pc.h"

namespace clk {

struct ClockState {
  ClockState() = default;
  ClockState(const ClockState&) = delete;
  ClockState& operator=(const ClockState&) = delete;
  // A run that is torn down without its exit chain still leaves no hook behind.
  ~ClockState();

  // Beside the hooks: what they read and change on every tick or video call.
  pc::Vector SavedVideo;  // interrupt 0x10 as found at installation
  pc::Vector SavedTick;   // interrupt 0x1C as found at installation
  uint8_t Attribute = 7;
  uint16_t Position = 0;       // row in the high byte, column in the low, from 0
  uint16_t DrawingCursor = 0;  // the cell being written during a drawing
  uint8_t Countdown = 1;       // ticks left until the next drawing
  uint8_t Busy = 0;            // video calls and tick handling in progress
  uint8_t DisplayOn = 0;       // draws only while 1

  // With the program's data.
  bool ClockInstalled = false;
  bool ClockRemoved = false;  // a removed clock is not installed again
  bool SavedBreakChecking = true;
  pc::ExitLink SavedExit;  // the exit chain link found at installation
  pc::Pc* machine = nullptr;
};

// Hooks interrupts 0x10 and 0x1C, switches DOS Ctrl-Break checking off and
// makes the clock's removal the newest exit step. Draws nothing.
void InstallClock(pc::Pc& pc, ClockState& c);
// Takes the clock's step off the exit chain, restores both vectors and the
// Ctrl-Break checking state. What it drew stays on the screen.
void RemoveClock(pc::Pc& pc, ClockState& c);
// The clock's own exit step (ctx is the ClockState): the removal when the
// program ends before anyone else removed the clock.
void ClockExitStep(void* ctx);
// Command in the low byte of the first word: 0 remove, 1 toggle the display,
// 2 position := second word, 3 attribute := high byte of the first word.
// False, doing nothing, when the clock is not installed or the command is above 3.
bool ClockControl(pc::Pc& pc, ClockState& c, uint16_t command, uint16_t position);

// The eight characters shown for a BIOS tick count.
void ClockText(uint32_t ticks, char out[8]);

}  // namespace clk

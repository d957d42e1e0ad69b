// What runs inside the interrupts: the video hook counts nesting, the tick
// hook counts down and draws the time when nothing else is in the video BIOS.
#include "clock/hooks.h"

#include "clock/clock.h"

namespace clk {

namespace {

constexpr uint8_t kTicksPerDrawing = 18;

void CallVector(const pc::Vector& v, pc::Regs& r) {
  if (!v.IsNull()) v.fn(v.ctx, r);
}

// A video BIOS call through the vector table, so it passes the video hook.
pc::Regs Video(ClockState& c, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r{ax, bx, cx, dx};
  c.machine->Interrupt(0x10, r);
  return r;
}

void PlaceCursor(ClockState& c, uint8_t page, uint16_t cell) {
  Video(c, 0x0200, pc::Word(page, 0), 0, cell);
}

// Writes the time at the clock's position on the active page and puts the
// interrupted program's cursor back; the program's registers are not touched.
void Draw(ClockState& c) {
  const uint8_t page = Video(c, 0x0F00).bh();
  const uint16_t saved = Video(c, 0x0300, pc::Word(page, 0)).dx;
  c.DrawingCursor = c.Position;
  PlaceCursor(c, page, c.DrawingCursor);
  char text[8];
  ClockText(c.machine->BdaDword(pc::bda::kTickCount), text);
  for (char ch : text) {
    Video(c, pc::Word(0x09, static_cast<uint8_t>(ch)), pc::Word(page, c.Attribute), 1);
    c.DrawingCursor =
        static_cast<uint16_t>((c.DrawingCursor & 0xFF00) | ((c.DrawingCursor + 1) & 0xFF));
    PlaceCursor(c, page, c.DrawingCursor);
  }
  PlaceCursor(c, page, saved);
}

}  // namespace

void ClockText(uint32_t t, char out[8]) {
  // An hour counts as 65,536 ticks once 7 ticks are taken off each whole
  // 65,536; the hours then fall within half a second of the true ones.
  const uint32_t corrected = t - 7 * (t / 65536);
  const uint32_t hours = corrected / 65536;
  const uint32_t rest = corrected % 65536;
  const uint32_t minutes = 60 * rest / 65536;
  const uint32_t fraction = (60 * rest) % 65536;
  const uint32_t seconds = 60 * fraction / 65536;
  const uint8_t h = static_cast<uint8_t>(hours);
  const uint32_t parts[3] = {h, minutes, seconds};
  for (int i = 0; i < 3; ++i) {
    out[i * 3] = static_cast<char>('0' + parts[i] / 10);
    out[i * 3 + 1] = static_cast<char>('0' + parts[i] % 10);
    if (i < 2) out[i * 3 + 2] = ':';
  }
}

void VideoHook(void* ctx, pc::Regs& r) {
  ClockState& c = *static_cast<ClockState*>(ctx);
  const bool flags = r.carry;  // the caller keeps its own flags
  ++c.Busy;
  CallVector(c.SavedVideo, r);
  --c.Busy;
  r.carry = flags;
}

void TickHook(void* ctx, pc::Regs& r) {
  ClockState& c = *static_cast<ClockState*>(ctx);
  pc::Regs chained = r;  // the tick is passed on first, with the interrupted registers
  CallVector(c.SavedTick, chained);
  // A tick that finds a video call (or another tick) in progress draws
  // nothing and leaves the countdown alone, so the drawing is late, not lost.
  if (++c.Busy == 1 && c.DisplayOn == 1 && --c.Countdown == 0) {
    c.Countdown = kTicksPerDrawing;
    Draw(c);
  }
  --c.Busy;
}

}  // namespace clk

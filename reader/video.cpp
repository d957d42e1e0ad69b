/*
 * Asks the video BIOS for the blink state and sets it, reads characters straight from screen
 * memory, and tests whether that memory shows what the console writes.
 */
#include "reader/video.h"

#include <array>
#include <string>

#include "reader/reader.h"

namespace korvu {

uint8_t DetectBlinkState(Reader& r) {
  pc::Pc& pc = r.pc;
  pc::Regs dcc;
  dcc.ax = 0x1A00;
  pc.Interrupt(0x10, dcc);
  // Display combination 7 or 8 is a VGA. Bit 0x20 of its state table's byte 0x2D gives blinking
  // (1) or background intensity (2).
  if (dcc.al() == 0x1A && (dcc.bl() == 7 || dcc.bl() == 8)) {
    std::array<uint8_t, 64> table{};
    pc::Regs state;
    state.ax = 0x1B00;
    state.bx = 0;
    state.buffer = table.data();
    pc.Interrupt(0x10, state);
    if (state.al() == 0x1B) return (table[0x2D] & 0x20) ? 1 : 2;
  }
  pc::Regs ega;
  ega.ax = 0x1200;
  ega.bx = 0x10;
  pc.Interrupt(0x10, ega);
  if (ega.bl() == 0x10) return 0;  // no EGA or VGA BIOS
  return (pc.BdaByte(pc::bda::kModeControl) & 0x20) ? 1 : 2;
}

void SetBlinkMode(Reader& r, uint8_t state) {
  if (r.start.StartBlinkState == 0 || state == 0) return;
  pc::Regs regs;
  regs.ax = 0x1003;
  // State 1 sends BL 1 (blinking); state 2 sends BL 0 (intensity).
  regs.bx = static_cast<uint16_t>((state - 1) ^ 1);
  r.pc.Interrupt(0x10, regs);
}

uint8_t ScreenCharAt(Reader& r, int column, int row) {
  const uint8_t* screen = r.pc.Segment(r.start.ScreenSegment);
  // Each cell is two bytes, character first: column 3 of row 2 is byte (kColumns + 2) * 2.
  return screen[((row - 1) * pc::kColumns + column - 1) * 2];
}

void ScreenAccessTest(Reader& r) {
  pc::Pc& pc = r.pc;
  const int row = pc.WhereY();
  pc.GotoXY(1, row);
  pc.ClrEol();
  // Spaces, then NULs: a row that already held spaces cannot pass by chance. Any mismatch turns
  // direct screen writing off.
  const int pattern[2] = {' ', 0};
  for (int ch : pattern) {
    pc.ConsoleWrite(std::string(3, static_cast<char>(ch)));
    pc.GotoXY(1, row);
    for (int col = 1; col <= 3; ++col) {
      if (ScreenCharAt(r, col, row) != ch) {
        r.tk.settings.DirectScreen = false;
        return;
      }
    }
  }
}

uint16_t CurrentTextMode(Reader& r) {
  uint16_t mode = r.pc.VideoMode();
  // More than 25 rows: the 8x8 font variant of the mode.
  if (r.pc.BdaByte(pc::bda::kRowsMinusOne) > 24) mode |= 0x100;
  return mode;
}

}  // namespace korvu

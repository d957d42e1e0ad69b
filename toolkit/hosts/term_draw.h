// What a drawing host sends for screen memory: the look of each cell, and the
// cells whose look changed since the last drawing, so that only those are sent.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "toolkit/platform/pc.h"

namespace pc::term {

// A cell as the terminal shows it. Colours are PC colour numbers (0 black,
// 1 blue, ... 7 light grey, 8-15 their bright forms).
struct CellLook {
  char32_t glyph = U' ';
  uint8_t fg = 7;
  uint8_t bg = 0;  // 0-7, or 8-15 while attribute bit 7 brightens the background
  bool blink = false;
  bool operator==(const CellLook&) const = default;
};

// Attribute bit 7 blinks while the adapter blinks, else it brightens the background.
CellLook LookOf(uint8_t ch, uint8_t attr, bool blinkEnabled);

// The text-mode mouse pointer: the cell's colours inverted, blink and intensity off.
inline uint8_t PointerAttr(uint8_t attr) {
  return (attr & 0x77) ^ 0x77;
}

// The ANSI colour index (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta,
// 6 cyan, 7 white, +8 bright) of a PC colour number.
uint8_t AnsiColour(uint8_t pcColour);

enum class CursorStyle { kHidden, kUnderline, kBlock };
// The hardware cursor's shape word (start line high byte, end line low byte).
CursorStyle CursorStyleOf(uint16_t shape);

struct CellChange {
  int column;  // 0-based
  int row;
  CellLook look;
};

// What the terminal shows now, cell by cell. Changes() compares screen memory
// with it and records the new looks as shown.
class ScreenShadow {
 public:
  ScreenShadow() { Invalidate(); }
  // Forget what the terminal shows (after a resize, a resume or a clear).
  void Invalidate() { valid_ = false; }
  // pointerCell: 0-based cell index of the shown mouse pointer, -1 for none.
  void Changes(const uint8_t* screen, bool blinkEnabled, int pointerCell,
               std::vector<CellChange>& out);

 private:
  std::array<CellLook, kColumns * kRows> shown_{};
  bool valid_ = false;
};

}  // namespace pc::term

// What a drawing host sends for screen memory: the look of each cell, and the
// cells whose look changed since the last drawing, so that only those are sent.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// A curses cell (cchar_t) showing glyph, from the bytes of the cell setcchar
// made for the same attributes and colour pair with another glyph: for one
// spacing character without combining ones, the two differ only in the glyph.
template <class Cell>
inline void PutGlyph(Cell& cell, const unsigned char* made, char32_t glyph) {
  std::memcpy(&cell, made, sizeof cell);
  cell.chars[0] = static_cast<wchar_t>(glyph);
}

// Which of the PC's rows a terminal of a given size shows. One of 24 lines
// shows 24 of the 25 rows: rows 1 to 24, or rows 2 to 25 while the cursor is
// shown on row 25, where a prompt waits for an answer. A hidden cursor is a
// shape, not a place: the cursor often rests on row 25 while hidden.
class ShownRows {
 public:
  static constexpr int kFewestLines = kRows - 1;
  // Whether a terminal of this size shows the screen (else it is asked to grow).
  static bool Fits(int columns, int lines) { return columns >= kColumns && lines >= kFewestLines; }
  // Chooses the rows for a terminal of `lines` lines and the BIOS cursor
  // position (row high byte) and shape; true when the choice changed.
  bool Choose(int lines, uint16_t cursorPos, uint16_t cursorShape) {
    const bool cursorOnLast =
        CursorStyleOf(cursorShape) != CursorStyle::kHidden && (cursorPos >> 8) == kRows - 1;
    const int first = lines < kRows && cursorOnLast ? 1 : 0;
    const int count = std::min(lines, kRows);
    const bool changed = first != first_ || count != count_;
    first_ = first;
    count_ = count;
    return changed;
  }
  int First() const { return first_; }  // 0-based PC row on the terminal's top line
  int Count() const { return count_; }
  // The terminal line (0-based) of a PC row, -1 when the row is not shown.
  int LineOf(int pcRow) const {
    const int line = pcRow - first_;
    return line >= 0 && line < count_ ? line : -1;
  }
  // The PC row (1-based) of a terminal line (1-based) a mouse report names;
  // lines beyond the shown rows count at the last shown one.
  int PcRowOf(int line) const { return std::clamp(line, 1, count_) + first_; }

 private:
  int first_ = 0;
  int count_ = kRows;
};

struct CellChange {
  int column;  // 0-based
  int row;
  CellLook look;
};

// What the terminal shows now, cell by cell. Changes() compares screen memory
// with it and records the new looks as shown. Only cells whose bytes (with
// the pointer's colours) differ from those last shown are looked at afresh.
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
  // The character and attribute bytes each shown look was made from, the
  // pointer's colours applied, and the blink state it was made with.
  std::array<uint8_t, kScreenBytes> from_{};
  bool fromBlink_ = false;
  bool valid_ = false;
};

}  // namespace pc::term

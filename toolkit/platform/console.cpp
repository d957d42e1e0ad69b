// Console output of the run-time console library: bytes at the cursor in the
// current attribute, inside the window, wrapping and scrolling.
#include <algorithm>
#include <cstring>

#include "toolkit/platform/cp437.h"
#include "toolkit/platform/host.h"
#include "toolkit/platform/pc.h"
#include "toolkit/platform/utf8.h"

namespace pc {

void Pc::ScrollUp(int left, int top, int right, int bottom, uint8_t attr) {
  // Two bytes per cell, a character and its attribute.
  int width = (right - left + 1) * 2;
  // Each 1-based row from top to bottom-1 receives the row below it, within columns left..right
  // only.
  for (int row = top; row < bottom; ++row)
    std::memmove(&screen_[((row - 1) * kColumns + left - 1) * 2],
                 &screen_[(row * kColumns + left - 1) * 2], width);
  for (int c = left; c <= right; ++c) {
    screen_[((bottom - 1) * kColumns + c - 1) * 2] = ' ';
    screen_[((bottom - 1) * kColumns + c - 1) * 2 + 1] = attr;
  }
  screenDirty = true;
}

namespace {

// Screen cells for a UTF-8 text: a character's code page 437 byte where it
// has one, else '?', in as many cells as it takes columns.
std::string CellsOfUtf8(std::string_view bytes) {
  std::string cells;
  while (!bytes.empty()) {
    const ConsoleChar c = NextConsoleChar(bytes, true);
    // A byte the console acts on keeps its own value. Anything else becomes its code page 437
    // byte, and -1 becomes '?' below.
    const int cp = c.acts ? static_cast<uint8_t>(bytes[0]) : UnicodeToCp437(c.shown);
    // A zero-width character takes no cell. A two-column one takes its byte followed by a blank
    // cell.
    if (c.acts || c.columns > 0) cells += static_cast<char>(cp >= 0 ? cp : '?');
    if (c.columns == 2) cells += ' ';
    bytes.remove_prefix(c.length);
  }
  return cells;
}

}  // namespace

void Pc::ConsoleWrite(std::string_view text) {
  host_.ConsoleOut(text);
  // The host gets the original text, while the screen buffer gets the cells made from it.
  const std::string cells = console.utf8 ? CellsOfUtf8(text) : std::string();
  const std::string_view bytes = console.utf8 ? std::string_view(cells) : text;
  int col0, row0;
  CursorPosBios(col0, row0);
  Console& c = console;
  // The BIOS cursor is 0-based; adding 1 gives 1-based screen coordinates, clamped into the
  // window.
  int col = std::clamp(col0 + 1, c.windowLeft, c.windowRight);
  int row = std::clamp(row0 + 1, c.windowTop, c.windowBottom);
  for (unsigned char b : bytes) {
    switch (b) {
      case 7:
        host_.Tone(800);
        host_.ToneOff();
        break;
      case 8:
        // Backspace stops at the window's left edge and never erases a cell or moves up a row.
        if (col > c.windowLeft) --col;
        break;
      case 13:
        col = c.windowLeft;
        break;
      case 10:
        // Line feed only moves down and keeps the column, so a new line at the left edge needs
        // "\r\n".
        ++row;
        break;
      default: {
        // Row-major cell offset: for row 2, column 3 this is (kColumns + 2) * 2.
        int i = ((row - 1) * kColumns + col - 1) * 2;
        screen_[i] = b;
        screen_[i + 1] = c.textAttr;
        ++col;
        if (col > c.windowRight) {
          col = c.windowLeft;
          ++row;
        }
      }
    }
    // Row grows by at most one per byte, so scrolling a single line is enough.
    if (row > c.windowBottom) {
      ScrollUp(c.windowLeft, c.windowTop, c.windowRight, c.windowBottom, c.textAttr);
      row = c.windowBottom;
    }
  }
  screenDirty = true;
  // Stored back to the BIOS cursor as 0-based values.
  SetCursorPosBios(col - 1, row - 1);
  // Ctrl-Break acts once the output is complete; a program that checks for it
  // hears of the key at each output, also while it does not read keys.
  if (c.checkBreak) {
    host_.Poll(*this, false);
    CheckBreak();
  }
}

void Pc::GotoXY(int col, int row) {
  // Coordinates are relative to the window. With windowLeft 11, col 5 is screen column 15 (BIOS
  // column 14); positions outside the window are ignored.
  int x = col + console.windowLeft - 1, y = row + console.windowTop - 1;
  if (col < 1 || row < 1 || x > console.windowRight || y > console.windowBottom) return;
  SetCursorPosBios(x - 1, y - 1);
}

int Pc::WhereX() {
  int c, r;
  CursorPosBios(c, r);
  // c is 0-based on the screen: c + 1 is the screen column, and subtracting windowLeft - 1 makes
  // it relative to the window.
  return c + 1 - console.windowLeft + 1;
}

int Pc::WhereY() {
  int c, r;
  CursorPosBios(c, r);
  return r + 1 - console.windowTop + 1;
}

void Pc::Window(int left, int top, int right, int bottom) {
  // An invalid window is ignored, and the old one stays.
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows || left > right || top > bottom)
    return;
  console.windowLeft = left;
  console.windowTop = top;
  console.windowRight = right;
  console.windowBottom = bottom;
  SetCursorPosBios(left - 1, top - 1);
}

void Pc::ClrScr() {
  for (int row = console.windowTop; row <= console.windowBottom; ++row)
    for (int col = console.windowLeft; col <= console.windowRight; ++col) {
      int i = ((row - 1) * kColumns + col - 1) * 2;
      screen_[i] = ' ';
      screen_[i + 1] = console.textAttr;
    }
  screenDirty = true;
  SetCursorPosBios(console.windowLeft - 1, console.windowTop - 1);
}

void Pc::ClrEol() {
  int col0, row0;
  CursorPosBios(col0, row0);
  // Blanks from the cursor to the window's right edge on the cursor's row, without moving the
  // cursor.
  for (int col = col0 + 1; col <= console.windowRight; ++col) {
    int i = (row0 * kColumns + col - 1) * 2;
    screen_[i] = ' ';
    screen_[i + 1] = console.textAttr;
  }
  screenDirty = true;
}

void Pc::TextColor(int colour) {
  // Keeps the background bits (0x70) and sets the foreground nibble. Any colour bit above 0x0F
  // sets 0x80, and no higher bit clears it, so TextColor(18) gives foreground 2 with 0x80 set.
  uint8_t a = (console.textAttr & 0x70) | (colour & 0x0F);
  if (colour & 0xF0) a |= 0x80;
  console.textAttr = a;
}

void Pc::TextBackground(int colour) {
  // Takes only colours 0..7 into bits 4-6, keeping 0x80 and the foreground.
  console.textAttr = (console.textAttr & 0x8F) | ((colour & 0x07) << 4);
}

void Pc::TextMode(uint16_t mode) {
  SetVideoMode(static_cast<uint8_t>(mode & 0xFF));
  // The 8x8-font flag asks for the 43- or 50-line variant of the mode.
  if ((mode & 0x100) && (adapter_ == Adapter::kEga || adapter_ == Adapter::kVga))
    SetBdaByte(bda::kRowsMinusOne, adapter_ == Adapter::kVga ? 49 : 42);
  // A mode change resets the window to the whole screen and the attribute to 0x07.
  console.windowLeft = console.windowTop = 1;
  console.windowRight = kColumns;
  console.windowBottom = kRows;
  console.textAttr = 0x07;
  console.lastMode7 = (mode & 0xFF) == 7;
}

}  // namespace pc

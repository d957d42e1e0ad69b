/*
 * Console output and small string helpers built on the Pc console. WriteText cuts each text to 255
 * bytes and passes it to ConsoleWrite, and WriteChar, NewLine and Beep all go through it.
 * WriteGlyphs splits a text at the bell, backspace, line feed and carriage return bytes: it writes
 * the runs between them as text, draws each of those bytes as a single cell, and then moves the
 * cursor by hand. The string helpers also look at only the first 255 bytes, and the cursor-shape
 * calls go straight to the BIOS cursor calls.
 */
#include "toolkit/output.h"

namespace tk {

void WriteText(Toolkit& t, std::string_view s) {
  // A longer text is cut, not split: anything past byte 255 is never written.
  if (s.size() > 255) s = s.substr(0, 255);
  t.pc.ConsoleWrite(s);
}

void WriteGlyphs(Toolkit& t, std::string_view s) {
  pc::Pc& pc = t.pc;
  size_t from = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    // Any other byte stays in the current run, which is written as text in one piece.
    if (b != 7 && b != 8 && b != 10 && b != 13) continue;
    if (i > from) WriteText(t, s.substr(from, i - from));
    from = i + 1;
    // The control byte is drawn as a glyph cell in the current attribute, and the cursor is then
    // stepped on by the code below.
    pc.WriteCellBios(b, pc.console.textAttr);
    int column = pc.WhereX() + 1, row = pc.WhereY();
    // Past the last column the cursor wraps to column 1 of the next row, but only while there is a
    // row below. On the last row the column stays past kColumns, the GotoXY below is skipped, and
    // the cursor is left where it was.
    if (column > pc::kColumns && row < pc::kRows) {
      column = 1;
      ++row;
    }
    if (column <= pc::kColumns) pc.GotoXY(column, row);
  }
  if (from < s.size()) WriteText(t, s.substr(from));
}

void WriteChar(Toolkit& t, uint8_t c) {
  char ch = static_cast<char>(c);
  WriteText(t, std::string_view(&ch, 1));
}

void NewLine(Toolkit& t) {
  WriteText(t, "\r\n");
}

void Beep(Toolkit& t) {
  if (!t.settings.Quiet) WriteChar(t, 7);
}

void Alarm(Toolkit& t) {
  if (t.settings.Quiet) return;
  // Three rounds of a falling sweep: n runs from 13 down to 5, giving pitches 1040 down to 400,
  // each held 30 ms.
  for (int round = 0; round < 3; ++round)
    for (int n = 13; n >= 5; --n) {
      t.pc.Sound(80 * n);
      t.pc.Delay(30);
      t.pc.NoSound();
    }
}

std::string Spaces(int count) {
  // Clamped to 0..255, so Spaces(-3) gives "" and Spaces(300) gives 255 spaces.
  if (count < 0) count = 0;
  if (count > 255) count = 255;
  return std::string(count, ' ');
}

std::string UpperCase(std::string_view s) {
  std::string u(s.substr(0, 255));
  for (char& c : u) c = static_cast<char>(UpCase(static_cast<uint8_t>(c)));
  return u;
}

int CharPos(uint8_t c, std::string_view s) {
  // Gives a 1-based position, or 0 when the byte is absent, so CharPos('b', "abc") is 2.
  size_t p = s.substr(0, 255).find(static_cast<char>(c));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string TrimRight(std::string_view s) {
  // An empty or all-space text gives an empty string.
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string TrimLeft(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

void SetCursorShape(Toolkit& t, uint16_t shape) {
  t.pc.SetCursorShapeBios(shape);
}

void HideCursor(Toolkit& t) {
  SetCursorShape(t, 0x2020);
}

uint16_t GetCursorShape(Toolkit& t) {
  return t.pc.CursorShapeBios();
}

}  // namespace tk

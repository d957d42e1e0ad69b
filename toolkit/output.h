// Console output primitives and the small string operations every screen-writing
// part calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

void WriteText(Toolkit& t, std::string_view s);
// Console output that shows the bytes the console acts on (bell, backspace,
// line feed, carriage return) as their glyphs in the text colour, so a row or
// a field stays where it is; the cursor steps on as for any other byte.
void WriteGlyphs(Toolkit& t, std::string_view s);
void WriteChar(Toolkit& t, uint8_t c);
void NewLine(Toolkit& t);
void Beep(Toolkit& t);
void Alarm(Toolkit& t);
std::string Spaces(int count);
// Only a-z become A-Z; every other byte, letters from 0x80 up too, stays itself.
constexpr uint8_t UpCase(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
std::string UpperCase(std::string_view s);
int CharPos(uint8_t c, std::string_view s);
std::string TrimRight(std::string_view s);
std::string TrimLeft(std::string_view s);
void SetCursorShape(Toolkit& t, uint16_t shape);
void HideCursor(Toolkit& t);
uint16_t GetCursorShape(Toolkit& t);

}  // namespace tk

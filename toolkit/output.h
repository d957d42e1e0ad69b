// Console output primitives and the small string operations every screen-writing
// part calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

void WriteText(Toolkit& t, std::string_view s);
void WriteChar(Toolkit& t, uint8_t c);
void NewLine(Toolkit& t);
void Beep(Toolkit& t);
void Alarm(Toolkit& t);
std::string Spaces(int count);
std::string UpperCase(std::string_view s);
int CharPos(uint8_t c, std::string_view s);
std::string TrimRight(std::string_view s);
std::string TrimLeft(std::string_view s);
void SetCursorShape(Toolkit& t, uint16_t shape);
void HideCursor(Toolkit& t);
uint16_t GetCursorShape(Toolkit& t);

}  // namespace tk

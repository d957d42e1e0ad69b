// Code page 437 as Unicode: every byte shows as its glyph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t b);
std::string Cp437ToUtf8(std::string_view bytes);
// The code page 437 byte of a code point, or -1 when it has none.
int UnicodeToCp437(char32_t c);

}  // namespace pc

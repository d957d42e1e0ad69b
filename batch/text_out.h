// Code page 437 text as UTF-8 for the outside world, and back.
#pragma once

#include <string>
#include <string_view>

namespace batch {

// Every byte as its code page 437 glyph; byte 0, a blank cell, as a space.
std::string GlyphsUtf8(std::string_view cp437);
// A UTF-8 text as code page 437 bytes; false when it is not UTF-8 or holds a
// character that code page 437 lacks.
bool Utf8ToCp437(std::string_view utf8, std::string& cp437);

}  // namespace batch

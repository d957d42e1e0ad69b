/*
 * Converts between code page 437 bytes and Unicode: each byte becomes its glyph's code point
 * encoded as UTF-8, and a code point is looked up back in the glyph table.
 */
#include "toolkit/platform/cp437.h"

namespace pc {

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    char32_t c = Cp437ToUnicode(b);
    // Writes one, two or three bytes per character; there is no four-byte form.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  // Linear search from byte 1. Code point 0 maps to 0, and anything not found maps to -1.
  for (int i = 1; i < 256; ++i)
    if (kCp437Glyphs[i] == c) return i;
  return c == 0 ? 0 : -1;
}

}  // namespace pc

// Console text as characters: code page 437 bytes, or a UTF-8 text (a Linux
// text), with the screen columns each character takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The well-formed UTF-8 sequence at the start of `s`: its length (1-4) with its
// code point, or 0 when the bytes there are not one (a sequence cut short too).
size_t DecodeUtf8(std::string_view s, char32_t& cp);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);

// A text is UTF-8 when it holds a byte from 0x80 up and every such byte belongs
// to a well-formed sequence. `complete`: `s` is the whole text; else it is the
// text's head, and a sequence cut at its end may go on behind it.
bool IsUtf8Text(std::string_view s, bool complete);

// Screen columns of a character: 2 for a wide one (CJK, most emoji), 0 for one
// that joins the character before it (combining marks, zero-width), else 1.
int CharColumns(char32_t cp);

// One character of console output as the console shows it.
struct ConsoleChar {
  size_t length = 1;   // bytes it takes
  bool acts = false;   // BEL, BS, CR or LF: the console acts on it, shows nothing
  char32_t shown = 0;  // what it shows otherwise
  int columns = 0;     // screen columns it takes
};

// The character at the start of `s` (not empty). In a code page 437 text every
// byte is one character, its glyph; in a UTF-8 text a well-formed sequence is
// the character it encodes (control characters show as U+FFFD), and any other
// byte is its code page 437 glyph.
ConsoleChar NextConsoleChar(std::string_view s, bool utf8);

}  // namespace pc

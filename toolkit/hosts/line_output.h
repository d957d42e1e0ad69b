// What the line host sends to the terminal for console output: every byte as
// the PC console shows it. BEL, BS, CR and LF act; every other byte (the other
// control bytes and ESC included) is its code page 437 glyph as UTF-8, or, in
// a UTF-8 text, the character its sequence encodes. Nothing the program writes
// reaches the terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// The terminal bytes for console bytes; `utf8`: they are a UTF-8 text.
std::string TerminalText(std::string_view bytes, bool utf8);

}  // namespace pc

#include "toolkit/hosts/line_output.h"

#include "toolkit/platform/utf8.h"

namespace pc {

// Walks the console characters one at a time: an acting byte is copied unchanged, and every other
// character is written as its UTF-8 glyph.
std::string TerminalText(std::string_view bytes, bool utf8) {
  std::string out;
  out.reserve(bytes.size() * 3);
  while (!bytes.empty()) {
    const ConsoleChar c = NextConsoleChar(bytes, utf8);
    if (c.acts) {
      out += bytes[0];
    } else {
      AppendUtf8(out, c.shown);
    }
    bytes.remove_prefix(c.length);
  }
  return out;
}

}  // namespace pc

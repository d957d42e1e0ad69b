// Every text the batch options write goes through Printable: what reaches a
// terminal is valid UTF-8 with no control character in it, so a data file or
// a file name can never move the cursor, retitle the window or swallow the
// lines after it. The line ends (and the SGR codes of --dump --color) are
// the only controls, and the options add those themselves.
#pragma once

#include <string>
#include <string_view>

namespace batch {

// Where a text comes from, which decides how it is shown.
enum class TextFrom {
  // Bytes of the data file (article text, article names, markup codes): each
  // byte as its code page 437 glyph, byte 0 (a blank cell) as a space.
  kMagazine,
  // Text from the host or decoded as UTF-8 (paths, file names, arguments, a
  // character quoted in a finding): valid UTF-8 stays as it is; each control
  // character (C0, DEL, C1) and each byte that is no part of valid UTF-8
  // becomes \xNN, NN the control's code point or the byte in hex.
  kHost,
};
std::string Printable(std::string_view text, TextFrom from);

// A UTF-8 text as code page 437 bytes; false when it is not UTF-8 or holds a
// character that code page 437 lacks.
bool Utf8ToCp437(std::string_view utf8, std::string& cp437);

}  // namespace batch

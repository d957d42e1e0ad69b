// README!.EXE's text is outside input: whatever its bytes, what reaches the
// terminal is well-formed UTF-8 with no control character but BEL, BS, CR and
// LF, and no screen line of the viewer is wider than 78 columns.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/hosts/line_output.h"
#include "toolkit/platform/utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckTerminalBytes(std::string_view out) {
  while (!out.empty()) {
    char32_t cp = 0;
    const size_t n = pc::DecodeUtf8(out, cp);
    Check(n > 0);
    const bool acts = cp == 7 || cp == 8 || cp == 10 || cp == 13;
    Check(acts || (cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp >= 0xA0)));
    out.remove_prefix(n);
  }
}

}  // namespace

// Input: a byte whose low bit asks for the text's own decision (else the
// opposite one is forced), then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool judged = pc::IsUtf8Text(text, true);
  const bool utf8 = (data[0] & 1) ? judged : !judged;
  CheckTerminalBytes(pc::TerminalText(text, utf8));

  // A text that is UTF-8 as a whole is UTF-8 by any head that holds a high byte.
  const size_t cut = data[0] % (text.size() + 1);
  const std::string_view head = text.substr(0, cut);
  bool high = false;
  for (unsigned char c : head) high |= c >= 0x80;
  if (judged && high) Check(pc::IsUtf8Text(head, false));

  // Screen lines as the viewer cuts them: at most 78 columns, a character whole.
  int columns = 0;
  for (std::string_view rest = text; !rest.empty();) {
    if (rest[0] == '\r' || rest[0] == '\n') {
      columns = 0;
      rest.remove_prefix(1);
      continue;
    }
    const pc::ConsoleChar c = pc::NextConsoleChar(rest.substr(0, 4), utf8);
    Check(c.length >= 1 && c.length <= rest.size());
    Check(c.columns >= 0 && c.columns <= 2);
    if (columns + c.columns > 78) columns = 0;
    columns += c.columns;
    Check(columns <= 78);
    rest.remove_prefix(c.length);
  }
  return 0;
}

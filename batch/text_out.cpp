#include "batch/text_out.h"

#include "toolkit/platform/cp437.h"
#include "toolkit/platform/utf8.h"

namespace batch {

std::string GlyphsUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char c : cp437) {
    if (c == 0)
      out += ' ';
    else if (c < 0x80 && c >= 0x20 && c != 0x7F)
      out += static_cast<char>(c);
    else
      pc::AppendUtf8(out, pc::Cp437ToUnicode(c));
  }
  return out;
}

bool Utf8ToCp437(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  while (!utf8.empty()) {
    char32_t cp = 0;
    const size_t n = pc::DecodeUtf8(utf8, cp);
    if (n == 0) return false;
    const int b = cp < 0x80 ? static_cast<int>(cp) : pc::UnicodeToCp437(cp);
    if (b < 0) return false;
    cp437 += static_cast<char>(b);
    utf8.remove_prefix(n);
  }
  return true;
}

}  // namespace batch

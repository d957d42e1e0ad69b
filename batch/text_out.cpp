/*
 * Turns text into what the batch options may print: data-file bytes become their code page 437
 * glyphs as UTF-8, and host text keeps valid UTF-8 but shows controls and stray bytes as \xNN.
 * Utf8ToCp437 converts back, stopping at the first character it cannot decode or map.
 */
#include "batch/text_out.h"

#include "toolkit/platform/cp437.h"
#include "toolkit/platform/utf8.h"

namespace batch {

namespace {

std::string Glyphs(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char c : cp437) {
    // Byte 0 is a blank cell, shown as a space; printable ASCII passes through, and every other
    // byte takes its glyph.
    if (c == 0)
      out += ' ';
    else if (c < 0x80 && c >= 0x20 && c != 0x7F)
      out += static_cast<char>(c);
    else
      pc::AppendUtf8(out, pc::Cp437ToUnicode(c));
  }
  return out;
}

void AppendEscape(std::string& out, unsigned value) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[(value >> 4) & 0x0F];
  out += kHex[value & 0x0F];
}

std::string HostText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t cp = 0;
    size_t n = pc::DecodeUtf8(text, cp);
    if (n == 0) {
      // A byte that starts no valid sequence is escaped alone (a lone 0xC3 gives \xC3), and
      // decoding resumes after it.
      n = 1;
      AppendEscape(out, static_cast<unsigned char>(text[0]));
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
      AppendEscape(out, static_cast<unsigned>(cp));
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view text, TextFrom from) {
  return from == TextFrom::kMagazine ? Glyphs(text) : HostText(text);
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

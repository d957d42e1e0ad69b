/*
 * Turns console output bytes into characters and screen widths. DecodeUtf8 reads one strictly
 * well-formed UTF-8 sequence and AppendUtf8 writes one back. IsUtf8Text runs the decoder over a
 * whole text, or over the head of one, to judge whether it is UTF-8. NextConsoleChar decides at
 * each position whether the byte is a control the console acts on, a decoded UTF-8 character or a
 * single code page 437 glyph. CharColumns sizes the result from two range tables.
 */
#include "toolkit/platform/utf8.h"

#include <algorithm>
#include <iterator>

#include "toolkit/platform/cp437.h"

namespace pc {
namespace {

// Both bounds are inclusive.
struct Range {
  char32_t first, last;
};

// East Asian wide and full-width characters and the emoji shown wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and zero-width characters: they take no column of their own.
constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},   {0x0670, 0x0670},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2060, 0x2064},   {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Each table must stay sorted by first with no overlaps: upper_bound finds the first range
// starting above cp, so only the range before it can hold cp; e.g. 0x3042 in kWide stops at
// {0x3400,…}, and {0x3041,0x33FF} contains it.
template <size_t N>
bool In(const Range (&table)[N], char32_t cp) {
  auto it = std::upper_bound(std::begin(table), std::end(table), cp,
                             [](char32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(table) && cp <= std::prev(it)->last;
}

}  // namespace

// The first byte fixes the length and its payload bits, and the rest must be continuation bytes;
// nothing is read past the length the lead byte announces.
size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<uint8_t>(s[0]);
  size_t n;
  char32_t c;
  // Only the second byte gets these tighter bounds; the third and fourth always take 0x80–0xBF.
  uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
    // E2 82 AC: c starts at 2, then becomes 0x82, then 0x20AC.
    c = (c << 6) | (b & 0x3F);
  }
  cp = c;
  return n;
}

// The length is chosen by the value alone, e.g. 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ASCII bytes are skipped without decoding; only sequences from 0x80 up set any.
bool IsUtf8Text(std::string_view s, bool complete) {
  bool any = false;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<uint8_t>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const size_t n = DecodeUtf8(s.substr(i), cp);
    if (n == 0) {
      // A sequence that only the end of the head cuts short may be whole.
      if (complete || s.size() - i >= 4) return false;
      const auto lead = static_cast<uint8_t>(s[i]);
      // A lone final byte passes if it is a lead byte the decoder accepts.
      if (s.size() - i == 1) return lead >= 0xC2 && lead <= 0xF4;
      char32_t ignored;
      std::string padded(s.substr(i));
      // Padding happens only with two or three real bytes, so the real second byte still meets its
      // tighter bounds, e.g. F0 9F becomes F0 9F 80 80 and passes.
      padded.append(4 - padded.size(), '\x80');  // later bytes are always free
      return DecodeUtf8(padded, ignored) != 0;
    }
    any = true;
    i += n;
  }
  // A text of ASCII bytes alone is not counted as UTF-8.
  return any;
}

int CharColumns(char32_t cp) {
  // The zero-width table is checked first, so it wins where both would match.
  if (In(kZero, cp)) return 0;
  return In(kWide, cp) ? 2 : 1;
}

// s[0] is read unchecked, so s must not be empty.
ConsoleChar NextConsoleChar(std::string_view s, bool utf8) {
  ConsoleChar c;
  const auto b = static_cast<uint8_t>(s[0]);
  // Bytes 7, 8, 10 and 13 keep length 1 and set neither shown nor columns.
  if (b == 7 || b == 8 || b == 10 || b == 13) {
    c.acts = true;
    return c;
  }
  char32_t cp;
  // ASCII bytes and every byte of a code page 437 text skip the decoder.
  const size_t n = utf8 && b >= 0x80 ? DecodeUtf8(s, cp) : 0;
  if (n == 0) {
    c.shown = Cp437ToUnicode(b);
    c.columns = 1;
    return c;
  }
  c.length = n;
  // A control character of the text never reaches a terminal as one.
  c.shown = cp < 0xA0 ? U'\uFFFD' : cp;
  c.columns = CharColumns(c.shown);
  return c;
}

}  // namespace pc

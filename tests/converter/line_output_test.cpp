// What README!.EXE's console output looks like on the terminal: glyphs for
// every byte, characters for a UTF-8 text, never a control sequence.
#include "toolkit/hosts/line_output.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "toolkit/platform/utf8.h"

namespace {

using pc::IsUtf8Text;
using pc::TerminalText;

// The code points of a UTF-8 string; fails the test on a malformed one.
std::u32string Chars(const std::string& s) {
  // Walks the string one UTF-8 sequence at a time; DecodeUtf8 returns how many bytes it took, or 0
  // for a malformed sequence.
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t n = pc::DecodeUtf8(std::string_view(s).substr(i), cp);
    EXPECT_NE(n, 0u) << "malformed output at " << i;
    // Without this break a 0 from DecodeUtf8 would leave i where it is and the loop would never
    // end.
    if (n == 0) break;
    out += cp;
    i += n;
  }
  return out;
}

// Checks the listed bytes first, then every byte value in a second pass.
TEST(TerminalText, EveryByteIsItsGlyphButTheFourThatAct) {
  const struct {
    uint8_t byte;
    const char* shown;
  } known[] = {{0x00, " "},      {0x01, "\u263A"}, {0x07, "\a"},     {0x08, "\b"},
               {0x09, "\u25CB"}, {0x0A, "\n"},     {0x0D, "\r"},     {0x1A, "\u2192"},
               {0x1B, "\u2190"}, {0x1F, "\u25BC"}, {0x41, "A"},      {0x7F, "\u2302"},
               {0x80, "\u00C7"}, {0x82, "\u00E9"}, {0x9B, "\u00A2"}, {0xB0, "\u2591"},
               {0xBB, "\u2557"}, {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDB, "\u2588"},
               {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}};
  for (auto k : known) {
    const std::string b(1, static_cast<char>(k.byte));
    // Each listed byte must come out the same under both verdicts, code page 437 (false) and UTF-8
    // (true).
    EXPECT_EQ(TerminalText(b, false), k.shown) << int(k.byte);
    // A lone byte is no UTF-8 sequence: a UTF-8 text shows it the same way.
    EXPECT_EQ(TerminalText(b, true), k.shown) << int(k.byte);
  }
  // BEL, BS, LF and CR are the four bytes passed to the terminal unchanged; every other byte must
  // become exactly one code point.
  std::set<std::u32string> seen;
  for (int v = 0; v < 256; ++v) {
    const std::string out = TerminalText(std::string(1, static_cast<char>(v)), false);
    if (v == 7 || v == 8 || v == 10 || v == 13) {
      EXPECT_EQ(out, std::string(1, static_cast<char>(v)));
      continue;
    }
    const std::u32string c = Chars(out);
    ASSERT_EQ(c.size(), 1u) << v;
    // Below 0x20 is the C0 range, and 0x7F to 0x9F is DEL plus the C1 range; a terminal would act
    // on any of these instead of showing it.
    EXPECT_FALSE(c[0] < 0x20 || (c[0] >= 0x7F && c[0] < 0xA0)) << v << " reaches the terminal raw";
    // Byte 0 is left out of the uniqueness check because it shows as a space, the same as byte
    // 0x20.
    if (v != 0) {
      EXPECT_TRUE(seen.insert(c).second) << v << " looks like another byte";
    }
  }
}

TEST(TerminalText, EscapeSequencesShowAsGlyphs) {
  const std::string text =
      "\x1b]2;owned\x07 \x1b[31mred\x1b[0m \x1bP+q\x1b\\ \x9b"
      "6n";
  const std::string out = TerminalText(text, false);
  // No ESC byte may get through, or the OSC, SGR and DCS sequences in the input would reach the
  // terminal.
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  // In a code page 437 text, ESC shows as a left arrow and the lone byte 0x9B as a cent sign, as
  // in the byte table above.
  EXPECT_EQ(out,
            "\u2190]2;owned\a \u2190[31mred\u2190[0m \u2190P+q\u2190\\ \u00A2"
            "6n");
  // Nor in a UTF-8 text, where U+009B (a CSI to some terminals) is shown as a mark.
  const std::string utf =
      "\xc3\xa9 \x1b[2J \xc2\x9b"
      "2J";
  // Makes sure the second half really is judged UTF-8, so the call below tests the UTF-8 path.
  ASSERT_TRUE(IsUtf8Text(utf, true));
  // é passes through decoded, ESC still becomes the arrow, and the decoded U+009B becomes U+FFFD.
  EXPECT_EQ(TerminalText(utf, true), "\u00E9 \u2190[2J \uFFFD2J");
}

struct TextCase {
  const char* what;
  std::string text;
  bool utf8;
  std::string shown;
};

TEST(TerminalText, EachTextIsCodePage437OrUtf8AsAWhole) {
  // Each case fixes both the verdict of IsUtf8Text over the whole text and the rendering under
  // that verdict.
  const TextCase cases[] = {
      {"box lines and accents", "\xC9\xCD\xBB\r\n\xBA\x82t\x82\xBA\r\n\xC8\xCD\xBC", false,
       "\u2554\u2550\u2557\r\n\u2551\u00E9t\u00E9\u2551\r\n\u255A\u2550\u255D"},
      {"shades and a pair that is UTF-8 by accident", "\xB0\xB1\xB2 \xCD\xBB", false,
       "\u2591\u2592\u2593 \u2550\u2557"},
      {"UTF-8 of two, three and four bytes, and wide",
       "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80",
       true, "\u00E9t\u00E9 \u20AC \U0001D11E \u6F22\u5B57 \U0001F600"},
      {"UTF-8 but for one stray byte", "\xC3\xA9t\xC3\xA9 \xFF", false,
       "\u251C\u2310t\u251C\u2310 \u00A0"},
      {"a UTF-8 sequence cut at the end", "\xC3\xA9 \xE2\x82", false, "\u251C\u2310 \u0393\u00E9"},
      {"overlong and surrogate forms are no UTF-8", "\xC0\xAF \xED\xA0\x80", false,
       "\u2514\u00BB \u03C6\u00E1\u00C7"},
      {"plain ASCII", "plain", false, "plain"},
  };
  // Once a text is judged not UTF-8, the lead and trail bytes of its valid sequences also show as
  // glyphs: C3 A9 becomes ├⌐ rather than é.
  for (const TextCase& c : cases) {
    EXPECT_EQ(IsUtf8Text(c.text, true), c.utf8) << c.what;
    EXPECT_EQ(TerminalText(c.text, c.utf8), c.shown) << c.what;
  }
}

// With false the text is only a head that may go on, so a lead byte or part of a sequence at its
// very end is accepted; with true the same ending is refused.
TEST(IsUtf8Text, AHeadMayEndInsideASequence) {
  EXPECT_TRUE(IsUtf8Text("\xC3\xA9 \xE2\x82", false));
  EXPECT_TRUE(IsUtf8Text("ab \xF0", false));
  EXPECT_FALSE(IsUtf8Text("ab \xF0", true));
  // C0 can never start a sequence, so a head ending in it is refused all the same.
  EXPECT_FALSE(IsUtf8Text("ab \xC0", false));
  // E2 82 followed by 'A' breaks a sequence in the middle, which a head cannot excuse.
  EXPECT_FALSE(IsUtf8Text("\xE2\x82\x41", false));
}

// Among these, Han, Hangul, fullwidth Latin and emoji take 2 columns, the combining acute and the
// zero-width joiner take 0, and the rest take 1.
TEST(CharColumns, WideCombiningAndPlain) {
  EXPECT_EQ(pc::CharColumns(U'a'), 1);
  EXPECT_EQ(pc::CharColumns(U'\u00E9'), 1);
  EXPECT_EQ(pc::CharColumns(U'\u2550'), 1);
  EXPECT_EQ(pc::CharColumns(U'\u6F22'), 2);
  EXPECT_EQ(pc::CharColumns(U'\uAC00'), 2);
  EXPECT_EQ(pc::CharColumns(U'\uFF21'), 2);
  EXPECT_EQ(pc::CharColumns(U'\U0001F600'), 2);
  EXPECT_EQ(pc::CharColumns(U'\u0301'), 0);
  EXPECT_EQ(pc::CharColumns(U'\u200D'), 0);
}

}  // namespace

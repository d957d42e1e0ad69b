// Drawing screen memory: the look of a cell, the cursor shape, and that only
// the cells whose look changed are sent.
#include "toolkit/hosts/term_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace pc::term {
namespace {

using Screen = std::array<uint8_t, kScreenBytes>;

Screen Blank(uint8_t attr = 0x07) {
  Screen s{};
  for (int i = 0; i < kColumns * kRows; ++i) {
    s[i * 2] = ' ';
    s[i * 2 + 1] = attr;
  }
  return s;
}

void Put(Screen& s, int col, int row, uint8_t ch, uint8_t attr) {
  s[(row * kColumns + col) * 2] = ch;
  s[(row * kColumns + col) * 2 + 1] = attr;
}

TEST(TermDraw, AttributeBitSevenFollowsTheBlinkState) {
  CellLook blinking = LookOf('A', 0x9E, true);  // yellow on blue, blinking
  EXPECT_EQ(blinking.fg, 14);
  EXPECT_EQ(blinking.bg, 1);
  EXPECT_TRUE(blinking.blink);
  CellLook bright = LookOf('A', 0x9E, false);  // yellow on light blue
  EXPECT_EQ(bright.fg, 14);
  EXPECT_EQ(bright.bg, 9);
  EXPECT_FALSE(bright.blink);
}

TEST(TermDraw, GlyphsAreCodePage437) {
  EXPECT_EQ(LookOf(0xC9, 7, true).glyph, U'\u2554');
  EXPECT_EQ(LookOf(0x18, 7, true).glyph, U'\u2191');
  EXPECT_EQ(LookOf(0x7F, 7, true).glyph, U'\u2302');
  EXPECT_EQ(LookOf(0x00, 7, true).glyph, U' ');
  EXPECT_EQ(LookOf(0xF8, 7, true).glyph, U'\u00B0');
}

TEST(TermDraw, PcColoursMapToAnsiColours) {
  const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t c = 0; c < 16; ++c) EXPECT_EQ(AnsiColour(c), expected[c]) << int(c);
}

TEST(TermDraw, PointerInvertsTheColours) {
  EXPECT_EQ(PointerAttr(0x0B), 0x74);  // light cyan on black -> grey on red... inverted bits
  EXPECT_EQ(PointerAttr(0x30), 0x47);
  EXPECT_EQ(PointerAttr(0x8F), 0x70);  // blink and intensity are masked off
}

TEST(TermDraw, CursorShapes) {
  EXPECT_EQ(CursorStyleOf(0x0607), CursorStyle::kUnderline);
  EXPECT_EQ(CursorStyleOf(0x0A0B), CursorStyle::kUnderline);
  EXPECT_EQ(CursorStyleOf(0x000F), CursorStyle::kBlock);
  EXPECT_EQ(CursorStyleOf(0x0007), CursorStyle::kBlock);
  EXPECT_EQ(CursorStyleOf(0x2020), CursorStyle::kHidden);
  EXPECT_EQ(CursorStyleOf(0x0706), CursorStyle::kHidden);
}

TEST(TermDraw, FirstDrawSendsEveryCellThenOnlyChanges) {
  ScreenShadow shadow;
  Screen s = Blank();
  std::vector<CellChange> out;
  shadow.Changes(s.data(), true, -1, out);
  EXPECT_EQ(out.size(), static_cast<size_t>(kColumns * kRows));
  out.clear();
  shadow.Changes(s.data(), true, -1, out);
  EXPECT_TRUE(out.empty());
  Put(s, 79, 24, 'x', 0x1F);
  Put(s, 3, 0, 'y', 0x07);
  shadow.Changes(s.data(), true, -1, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].column, 3);
  EXPECT_EQ(out[0].row, 0);
  EXPECT_EQ(out[1].column, 79);
  EXPECT_EQ(out[1].row, 24);
  EXPECT_EQ(out[1].look.bg, 1);
}

TEST(TermDraw, AttributeOnlyChangeIsSent) {
  ScreenShadow shadow;
  Screen s = Blank();
  std::vector<CellChange> out;
  shadow.Changes(s.data(), true, -1, out);
  out.clear();
  Put(s, 10, 10, ' ', 0x70);
  shadow.Changes(s.data(), true, -1, out);
  ASSERT_EQ(out.size(), 1u);
}

TEST(TermDraw, BlinkSwitchRedrawsOnlyCellsWithBitSeven) {
  ScreenShadow shadow;
  Screen s = Blank();
  Put(s, 5, 5, 'L', 0x8F);
  Put(s, 6, 5, 'K', 0x8F);
  std::vector<CellChange> out;
  shadow.Changes(s.data(), true, -1, out);
  out.clear();
  shadow.Changes(s.data(), false, -1, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[0].look.blink);
  EXPECT_EQ(out[0].look.bg, 8);
}

TEST(TermDraw, PointerMovesRedrawTwoCells) {
  ScreenShadow shadow;
  Screen s = Blank();
  std::vector<CellChange> out;
  shadow.Changes(s.data(), true, 0, out);
  out.clear();
  shadow.Changes(s.data(), true, 1, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].column, 0);
  EXPECT_EQ(out[0].look.bg, 0);
  EXPECT_EQ(out[1].column, 1);
  EXPECT_EQ(out[1].look.bg, 7);
}

TEST(TermDraw, InvalidateSendsEverythingAgain) {
  ScreenShadow shadow;
  Screen s = Blank();
  std::vector<CellChange> out;
  shadow.Changes(s.data(), true, -1, out);
  out.clear();
  shadow.Invalidate();
  shadow.Changes(s.data(), true, -1, out);
  EXPECT_EQ(out.size(), static_cast<size_t>(kColumns * kRows));
}

}  // namespace
}  // namespace pc::term

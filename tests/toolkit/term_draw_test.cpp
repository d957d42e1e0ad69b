// Drawing screen memory: the look of a cell, the cursor shape, and that only
// the cells whose look changed are sent.
#include "toolkit/hosts/term_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace pc::term {
namespace {

using Screen = std::array<uint8_t, kScreenBytes>;

// Screen memory is one character byte followed by one attribute byte for each cell, row by row.
// This fills all kColumns*kRows cells with a space in `attr`.
Screen Blank(uint8_t attr = 0x07) {
  Screen s{};
  for (int i = 0; i < kColumns * kRows; ++i) {
    s[i * 2] = ' ';
    s[i * 2 + 1] = attr;
  }
  return s;
}

// A cell's bytes start at (row*kColumns+col)*2: column 3 of row 0 is bytes 6 and 7.
void Put(Screen& s, int col, int row, uint8_t ch, uint8_t attr) {
  s[(row * kColumns + col) * 2] = ch;
  s[(row * kColumns + col) * 2 + 1] = attr;
}

// 0x9E is yellow (E) on bit 7 plus blue (1). While blinking, bit 7 blinks over background 1.
// Otherwise bit 7 brightens the background to 9.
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

// The PC numbers colours with blue in bit 0 and red in bit 2, and ANSI the other way round. So PC
// 1 (blue) is ANSI 4, PC 4 (red) is ANSI 1, and the bright ones add 8 either way.
TEST(TermDraw, PcColoursMapToAnsiColours) {
  const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t c = 0; c < 16; ++c) EXPECT_EQ(AnsiColour(c), expected[c]) << int(c);
}

// Each colour's low three bits are inverted in place. For 0x0B the foreground 011 becomes 100 (4)
// and the background 000 becomes 111 (7), giving 0x74.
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

// The first call has nothing to compare with and sends all cells. Changes come in screen order, so
// (3,0) precedes (79,24) although it was put last.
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

// Only the attribute changed, as the character stays a space, and the cell is still sent.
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

// Turning blink off makes bit 7 a bright background: 0x8F goes from blinking on 0 to background 8.
// The 0x07 blanks look the same in both states and are not sent.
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

// The pointer is a cell index, row*kColumns+column. Moving it from 0 to 1 gives cell 0 back its
// 0x07 look with background 0, and cell 1 gets PointerAttr(0x07), 0x70, background 7.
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

// A shadow that looks only at cells whose bytes changed must still send every
// cell whose look changed for another reason: the pointer came or went, or the
// blink state switched. Each case draws `before`, then `after`.
struct CellBytes {
  // Character and attribute both 0 mark an unused slot, which the test loop skips.
  int column = 0, row = 0, ch = 0, attr = 0;  // character and attribute 0: none
};

struct Frame {
  CellBytes puts[2];
  bool blink = true;
  int pointer = -1;
};

struct ShortcutCase {
  const char* name;
  Frame before, after;
  std::vector<std::array<int, 2>> sent;  // column, row, in order
};

// Pointer 85 is column 5 of row 1 and 1999 is (79,24). Under the pointer, blink changes nothing,
// because PointerAttr drops bit 7. Character 0 already shows as a space, so those cases expect
// nothing sent.
TEST(TermDraw, CellsWhoseLookChangedWithoutTheirBytesAreSent) {
  const std::vector<ShortcutCase> cases = {
      {"pointer leaves the screen", {{}, true, 5}, {{}, true, -1}, {{5, 0}}},
      {"pointer moves a row down", {{}, true, 5}, {{}, true, 85}, {{5, 0}, {5, 1}}},
      {"pointer appears", {{}, true, -1}, {{}, true, 1999}, {{79, 24}}},
      {"pointer stays, its cell's colours change",
       {{}, true, 85},
       {{{5, 1, ' ', 0x1E}}, true, 85},
       {{5, 1}}},
      {"pointer stays, a cell beside it changes",
       {{}, true, 85},
       {{{6, 1, 'x', 0x07}}, true, 85},
       {{6, 1}}},
      {"blink switches off",
       {{{0, 3, 'a', 0x87}}, true, -1},
       {{{0, 3, 'a', 0x87}}, false, -1},
       {{0, 3}}},
      {"blink switches on",
       {{{9, 9, 'a', 0xF0}}, false, -1},
       {{{9, 9, 'a', 0xF0}}, true, -1},
       {{9, 9}}},
      {"blink switches as the cell's character changes",
       {{{0, 3, 'a', 0x87}, {1, 3, 'b', 0x07}}, true, -1},
       {{{0, 3, 'c', 0x87}, {1, 3, 'b', 0x07}}, false, -1},
       {{0, 3}}},
      {"blink switches under the pointer",
       {{{4, 0, 'a', 0x87}}, true, 4},
       {{{4, 0, 'a', 0x87}}, false, 4},
       {}},
      {"character 0 becomes a space",
       {{{2, 2, 0, 0x07}}, true, -1},
       {{{2, 2, ' ', 0x07}}, true, -1},
       {}},
  };
  // Each case starts a fresh shadow whose first call sends everything. That output is cleared, so
  // only the second call's cells are checked.
  for (const ShortcutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenShadow shadow;
    std::vector<CellChange> out;
    Screen s = Blank();
    for (const CellBytes& p : c.before.puts)
      if (p.ch != 0 || p.attr != 0) Put(s, p.column, p.row, uint8_t(p.ch), uint8_t(p.attr));
    shadow.Changes(s.data(), c.before.blink, c.before.pointer, out);
    out.clear();
    // The screen is rebuilt from blank, so a cell put only in `before` reverts in `after`.
    s = Blank();
    for (const CellBytes& p : c.after.puts)
      if (p.ch != 0 || p.attr != 0) Put(s, p.column, p.row, uint8_t(p.ch), uint8_t(p.attr));
    shadow.Changes(s.data(), c.after.blink, c.after.pointer, out);
    ASSERT_EQ(out.size(), c.sent.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].column, c.sent[i][0]);
      EXPECT_EQ(out[i].row, c.sent[i][1]);
      const int cell = out[i].row * kColumns + out[i].column;
      uint8_t attr = s[cell * 2 + 1];
      // The expected look is built as the shadow must build it: the pointer's cell goes through
      // PointerAttr before LookOf.
      if (cell == c.after.pointer) attr = PointerAttr(attr);
      EXPECT_EQ(out[i].look, LookOf(s[cell * 2], attr, c.after.blink));
    }
  }
}

// The rule the shadow keeps, cell by cell: a cell is sent when its look
// differs from the one last sent, every cell after an invalidation.
class PlainShadow {
 public:
  // This is the reference: each call recomputes every cell's look and compares it with the last
  // one sent.
  void Invalidate() { valid_ = false; }
  std::vector<CellChange> Changes(const Screen& s, bool blink, int pointer) {
    std::vector<CellChange> out;
    for (int i = 0; i < kColumns * kRows; ++i) {
      uint8_t attr = s[i * 2 + 1];
      if (i == pointer) attr = PointerAttr(attr);
      const CellLook look = LookOf(s[i * 2], attr, blink);
      // An invalid shadow sends every cell and records its look, so the next call compares against
      // a full screen.
      if (valid_ && look == shown_[i]) continue;
      shown_[i] = look;
      out.push_back({i % kColumns, i / kColumns, look});
    }
    valid_ = true;
    return out;
  }

 private:
  // The look last sent for each cell. It means nothing until valid_ is set.
  std::array<CellLook, kColumns * kRows> shown_{};
  bool valid_ = false;
};

// The fixed seed makes the 3000 steps the same on every run. The default branch, picks 5 to 7,
// writes 1 to 6 random cells, because pick(6) gives 0 to 5 and the loop runs n+1 times.
TEST(TermDraw, ChangesAgreeWithTheCellByCellRuleOverManyScreens) {
  std::mt19937 rng(20);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Few values, so that bytes often return to what was shown.
  const uint8_t chars[] = {0, ' ', 'a', 0xDB};
  const uint8_t attrs[] = {0x07, 0x70, 0x87, 0x1F, 0xF0};
  ScreenShadow shadow;
  PlainShadow plain;
  Screen s = Blank();
  bool blink = true;
  int pointer = -1;
  size_t sent = 0;
  for (int step = 0; step < 3000; ++step) {
    switch (pick(8)) {
      case 0:
        blink = !blink;
        break;
      case 1:
        // One time in four the pointer leaves the screen. Otherwise it lands on any cell.
        pointer = pick(4) == 0 ? -1 : pick(kColumns * kRows);
        break;
      case 2:
        shadow.Invalidate();
        plain.Invalidate();
        break;
      case 3:  // a cell on or beside the pointer
        if (pointer >= 0) {
          // The min keeps pointer+1 on the screen when the pointer is on the last cell.
          const int cell = std::min(pointer + pick(2), kColumns * kRows - 1);
          // Which byte is written and which table its value comes from are picked separately, so a
          // character value can land in an attribute byte and the other way round.
          s[cell * 2 + pick(2)] = pick(2) ? chars[pick(4)] : attrs[pick(5)];
        }
        break;
      case 4:
        break;  // nothing changed
      default:
        for (int n = pick(6); n >= 0; --n) {
          const int cell = pick(kColumns * kRows);
          s[cell * 2] = chars[pick(4)];
          s[cell * 2 + 1] = attrs[pick(5)];
        }
    }
    std::vector<CellChange> out;
    shadow.Changes(s.data(), blink, pointer, out);
    const std::vector<CellChange> want = plain.Changes(s, blink, pointer);
    ASSERT_EQ(out.size(), want.size()) << "step " << step;
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i].column, want[i].column) << "step " << step;
      ASSERT_EQ(out[i].row, want[i].row) << "step " << step;
      ASSERT_EQ(out[i].look, want[i].look) << "step " << step;
    }
    sent += out.size();
  }
  EXPECT_GT(sent, 0u);
}

// Changes appends: the three default entries stay in front, and the first cell sent, column 0, is
// at index 3.
TEST(TermDraw, ChangesAreAddedToWhatTheListHolds) {
  ScreenShadow shadow;
  Screen s = Blank();
  std::vector<CellChange> out(3);
  shadow.Changes(s.data(), true, -1, out);
  EXPECT_EQ(out.size(), static_cast<size_t>(3 + kColumns * kRows));
  EXPECT_EQ(out[3].column, 0);
  EXPECT_EQ(out.back().row, kRows - 1);
}

}  // namespace
}  // namespace pc::term

// The curses cells the terminal host hands to curses: a cell made once per
// look and given each glyph must be the very cell setcchar makes, for every
// glyph of code page 437 and the attributes and pairs the host uses.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolkit/hosts/term_draw.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace pc::term {
namespace {

TEST(TermDrawCells, AGlyphPutInAMadeCellIsTheCellSetccharMakes) {
  const attr_t attrSets[] = {A_NORMAL, A_BOLD, A_BOLD | A_BLINK, A_REVERSE | A_UNDERLINE,
                             A_BOLD | A_UNDERLINE | A_REVERSE | A_BLINK};
  // Pair 0, the eight-colour numbering's, and the 256-colour one's up to 256.
  const short pairs[] = {0, 1, 7, 63, 128, 255, 256};
  for (attr_t attrs : attrSets) {
    for (short pair : pairs) {
      const wchar_t blank[2] = {L' ', 0};
      cchar_t made;
      ASSERT_EQ(setcchar(&made, blank, attrs, pair, nullptr), OK);
      unsigned char madeBytes[sizeof(cchar_t)];
      std::memcpy(madeBytes, &made, sizeof made);
      for (int b = 0; b < 256; ++b) {
        const char32_t glyph = LookOf(static_cast<uint8_t>(b), 0x07, true).glyph;
        const wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
        cchar_t want;
        std::memset(&want, 0xA5, sizeof want);  // whatever setcchar leaves is compared too
        ASSERT_EQ(setcchar(&want, text, attrs, pair, nullptr), OK);
        cchar_t got;
        std::memset(&got, 0x5A, sizeof got);
        PutGlyph(got, madeBytes, glyph);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << "byte " << b << " attrs " << attrs << " pair " << pair;
        // And curses reads back what was meant.
        wchar_t back[CCHARW_MAX + 1] = {};
        attr_t backAttrs = 0;
        short backPair = -1;
        int extPair = -1;
        ASSERT_EQ(getcchar(&got, back, &backAttrs, &backPair, &extPair), OK);
        EXPECT_EQ(back[0], text[0]);
        EXPECT_EQ(back[1], 0);
        EXPECT_EQ(backAttrs & ~A_COLOR, attrs);
        EXPECT_EQ(extPair, pair);
      }
    }
  }
}

}  // namespace
}  // namespace pc::term

// Which PC rows a terminal shows: all 25 on 25 lines or more; on 24 lines rows
// 1 to 24, or rows 2 to 25 while the cursor is shown on row 25; and the rows
// a mouse report names on the terminal.
#include <gtest/gtest.h>

#include "toolkit/hosts/term_draw.h"

namespace pc::term {
namespace {

constexpr uint16_t kHidden = 0x2020, kUnderline = 0x0607, kBlock = 0x0007;

uint16_t At(int col, int row) {  // 0-based, as the BIOS keeps it
  return static_cast<uint16_t>(row << 8 | col);
}

TEST(TermRows, RowsShownBySizeAndCursor) {
  struct Case {
    const char* what;
    int lines;
    uint16_t cursor, shape;
    int first, count;
  } cases[] = {
      {"25 lines, cursor on row 25", 25, At(10, 24), kUnderline, 0, 25},
      {"50 lines", 50, At(10, 24), kBlock, 0, 25},
      {"24 lines, hidden cursor on row 25", 24, At(0, 24), kHidden, 0, 24},
      {"24 lines, another hidden shape on row 25", 24, At(0, 24), 0x0F00, 0, 24},
      {"24 lines, cursor shown on row 24", 24, At(5, 23), kUnderline, 0, 24},
      {"24 lines, cursor shown on row 1", 24, At(5, 0), kBlock, 0, 24},
      {"24 lines, underline on row 25", 24, At(44, 24), kUnderline, 1, 24},
      {"24 lines, block on row 25", 24, At(0, 24), kBlock, 1, 24},
  };
  for (const Case& c : cases) {
    ShownRows rows;
    rows.Choose(c.lines, c.cursor, c.shape);
    EXPECT_EQ(rows.First(), c.first) << c.what;
    EXPECT_EQ(rows.Count(), c.count) << c.what;
  }
}

TEST(TermRows, OnlyAnotherChoiceIsAChange) {
  ShownRows rows;
  EXPECT_FALSE(rows.Choose(25, At(0, 24), kUnderline));
  EXPECT_TRUE(rows.Choose(24, At(0, 24), kHidden));
  EXPECT_FALSE(rows.Choose(24, At(0, 3), kUnderline));
  EXPECT_TRUE(rows.Choose(24, At(0, 24), kUnderline));
  EXPECT_FALSE(rows.Choose(24, At(9, 24), kBlock));
  EXPECT_TRUE(rows.Choose(24, At(9, 24), kHidden));
  EXPECT_TRUE(rows.Choose(30, At(9, 24), kHidden));
}

TEST(TermRows, LinesAndRowsMapBothWays) {
  struct Case {
    const char* what;
    int lines;
    uint16_t shape;
    int pcRow, line;      // 0-based; line -1: not shown
    int clicked, mapped;  // 1-based, as mouse reports count
  } cases[] = {
      {"all rows", 25, kUnderline, 24, 24, 25, 25},
      {"a report below the screen", 40, kUnderline, 0, 0, 40, 25},
      {"top rows: row 1 on line 1", 24, kHidden, 0, 0, 1, 1},
      {"top rows: row 25 not shown", 24, kHidden, 24, -1, 24, 24},
      {"top rows: a report beyond line 24", 24, kHidden, 23, 23, 25, 24},
      {"bottom rows: row 1 not shown", 24, kUnderline, 0, -1, 1, 2},
      {"bottom rows: row 25 on line 24", 24, kUnderline, 24, 23, 24, 25},
      {"bottom rows: a report beyond line 24", 24, kUnderline, 1, 0, 30, 25},
  };
  for (const Case& c : cases) {
    ShownRows rows;
    rows.Choose(c.lines, At(0, 24), c.shape);
    EXPECT_EQ(rows.LineOf(c.pcRow), c.line) << c.what;
    EXPECT_EQ(rows.PcRowOf(c.clicked), c.mapped) << c.what;
  }
}

TEST(TermRows, SizesThatFit) {
  EXPECT_TRUE(ShownRows::Fits(80, 24));
  EXPECT_TRUE(ShownRows::Fits(80, 25));
  EXPECT_TRUE(ShownRows::Fits(132, 60));
  EXPECT_FALSE(ShownRows::Fits(80, 23));
  EXPECT_FALSE(ShownRows::Fits(79, 24));
  EXPECT_FALSE(ShownRows::Fits(79, 50));
}

}  // namespace
}  // namespace pc::term

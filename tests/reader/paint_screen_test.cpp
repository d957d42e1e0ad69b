// The article screen: frame, status numbers and the 23 text rows on the
// direct plain path and the row-writing path.
#include <gtest/gtest.h>

#include <string>

#include "reader/reader.h"
#include "tests/support/sim_pc.h"

namespace korvu {
namespace {

// M precedes each markup tag in the texts below, such as LNK, LKE and V.
const std::string M(1, '\xF8');

// Pads the line number to 6 places and the column to 4. For example, StatusRow("1", "1") gives "
// Line: 1" plus 5 spaces and " Col: 1" plus 3 spaces, which is 23 columns. The fixed 57-column key
// list then makes exactly 80.
std::string StatusRow(const std::string& line, const std::string& column) {
  std::string row = " Line: " + line + std::string(6 - line.size(), ' ') + " Col: " + column +
                    std::string(4 - column.size(), ' ');
  return row + " Quit: ESC  Alt-D: Back to DOS  Print: ^P  Search: ^QF,^R";
}

// The 23-column toggle text, 12 spaces and the 45-column cursor text make 80 columns. The clock's
// field, columns 26 to 33, lies inside the 12 spaces.
const std::string kHelpRow = std::string(" Toggle controls: ^F,^A") + std::string(12, ' ') +
                             "Cursor: \x18 \x19 \x1A \x1B ^\x1A ^\x1B PGUP PGDN HOME END ^QI ";

// An article loaded into the line store as the article loop leaves it: the
// screen cleared in the text colours and level 1 of the trail in use.
struct Page {
  sim::SimPc sim;
  // r is built from sim.pc(), so sim must stay declared above it, because members are initialised
  // in declaration order.
  Reader r{sim.pc()};
  // direct chooses between the direct screen path and the row-writing path before the line store
  // is built. The constructor then leaves the state the article loop would: trail level 1 and a
  // screen cleared in the text colours.
  explicit Page(std::string_view text, bool direct = true) {
    r.tk.settings.DirectScreen = direct;
    // EXPECT rather than ASSERT: a failed start is recorded, but the constructor still runs to its
    // end.
    EXPECT_TRUE(StartLineStore(r));
    SplitIntoLines(r, reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<uint32_t>(text.size()));
    FinishLineStore(r);
    r.visits.VisitDepth = 1;
    r.pc.TextColor(r.colours.TextColour);
    r.pc.TextBackground(0);
    r.pc.ClrScr();
  }
  // Every test draws the frame with ShowArticle before PaintPage fills the text rows.
  void Show() {
    ShowArticle(r);
    PaintPage(r);
  }
  // Clearing both flags selects the plain paint, which shows the raw bytes, markup byte included.
  void MarkupOff() {
    r.view.MarkupOn = false;
    r.view.WholeLines = false;
  }
  // Each row's characters are followed by its attributes, so one comparison covers text and colour
  // on all 25 rows.
  std::string Screen() const {
    std::string s;
    for (int row = 1; row <= 25; ++row) s += sim.Row(row) + sim.AttrRow(row) + "\n";
    return s;
  }
};

std::string Lines(int count, int width) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    while (static_cast<int>(line.size()) < width) line += static_cast<char>('a' + line.size() % 26);
    text += line.substr(0, width) + "\r\n";
  }
  return text;
}

TEST(PaintScreen, FrameAndFirstPageCellByCell) {
  // The link renders as "the intro" in columns 12 to 20 of row 2. Those 9 cells carry the link
  // attribute, the cells after the text carry the text attribute, and RowLinksOf reports the same
  // columns.
  Page p("Welcome to " + M + "LNKintro" + M + "the intro" + M + "LKE.\r\nSecond line\r\n");
  p.Show();
  EXPECT_EQ(p.sim.Row(1), StatusRow("1", "1"));
  EXPECT_EQ(p.sim.AttrRow(1), std::string(80, '\x30'));
  EXPECT_EQ(p.sim.Row(25), kHelpRow);
  EXPECT_EQ(p.sim.AttrRow(25), std::string(80, '\x30'));
  EXPECT_EQ(p.sim.Row(25).substr(25, 8), std::string(8, ' '));  // the clock's field
  EXPECT_EQ(p.sim.Row(2), "Welcome to the intro." + std::string(59, ' '));
  EXPECT_EQ(p.sim.AttrRow(2),
            std::string(11, '\x0F') + std::string(9, '\x8F') + '\x0F' + std::string(59, '\x0B'));
  EXPECT_EQ(p.sim.Row(3), "Second line" + std::string(69, ' '));
  for (int row = 4; row <= 24; ++row) {
    EXPECT_EQ(p.sim.Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(p.sim.AttrRow(row), std::string(80, '\x0B')) << row;
  }
  ASSERT_NE(RowLinksOf(p.r, 2), nullptr);
  EXPECT_EQ(RowLinksOf(p.r, 2)->StartColumn, 12);
  EXPECT_EQ(RowLinksOf(p.r, 2)->EndColumn, 20);
  EXPECT_FALSE(p.r.view.RepaintNeeded);
  EXPECT_EQ(p.sim.CursorRow(), 25);  // behind the last row, nothing scrolled
  EXPECT_EQ(p.sim.CursorColumn(), 1);
}

TEST(PaintScreen, FrameLeavesRowTwentyFourInStatusColoursForTheFirstDirectPaint) {
  Page p(Lines(30, 40));
  ShowArticle(p.r);
  EXPECT_EQ(p.sim.Row(1), StatusRow("1", "1"));
  EXPECT_EQ(p.sim.AttrRow(24), std::string(80, '\x30'));
  EXPECT_EQ(p.r.view.PaintedWidth[22], 80);
  p.MarkupOff();
  PaintPage(p.r);
  EXPECT_EQ(p.sim.Row(24), Lines(30, 40).substr(22 * 42, 40) + std::string(40, ' '));
  EXPECT_EQ(p.sim.AttrRow(24), std::string(80, '\x0B'));
  EXPECT_EQ(p.r.view.PaintedWidth[22], 40);
  EXPECT_EQ(p.sim.AttrRow(23).substr(40), std::string(40, '\x0B'));
}

TEST(PaintScreen, BothPathsGiveTheSameScreen) {
  const std::string text = Lines(40, 70) + "x" + M + "LNKa" + M + "link" + M + "LKE" + M +
                           "Vcol\r\n" + std::string(100, 'w') + "\r\n";
  for (bool markup : {true, false}) {
    for (int left : {1, 6, 75}) {
      Page direct(text, true), console(text, false);
      for (Page* p : {&direct, &console}) {
        // The view is placed on trail level 1 before ShowArticle, rather than on r.view after it
        // as the other tests do.
        p->r.visits.VisitStack[1].View.TopLine = 30;
        p->r.visits.VisitStack[1].View.LeftColumn = static_cast<uint8_t>(left);
        ShowArticle(p->r);
        if (!markup) p->MarkupOff();
        PaintPage(p->r);
      }
      EXPECT_EQ(direct.Screen(), console.Screen()) << "markup " << markup << " left " << left;
    }
  }
}

TEST(PaintScreen, RowsPastTheEndAndLinesShorterThanTheWindowAreBlank) {
  for (bool markup : {true, false}) {
    Page p(Lines(10, 30) + std::string(60, 'z') + "\r\n");
    ShowArticle(p.r);
    if (!markup) p.MarkupOff();
    p.r.view.TopLine = 5;
    p.r.view.LeftColumn = 41;
    PaintPage(p.r);
    for (int row = 2; row <= 24; ++row) {
      const std::string expect =
          row == 8 ? std::string(20, 'z') + std::string(60, ' ') : std::string(80, ' ');
      EXPECT_EQ(p.sim.Row(row), expect) << "markup " << markup << " row " << row;
    }
  }
}

// Every row holds a line of exactly 80 columns, line row - 1 at offset (row - 2) * 82. The cursor
// ending at row 25 column 1, with the status still on row 1, shows that the full rows pushed
// nothing up.
TEST(PaintScreen, EightyColumnLineFillsItsRowOnTheRowWritingPath) {
  Page p(Lines(30, 80), false);
  ShowArticle(p.r);
  p.MarkupOff();
  PaintPage(p.r);
  const std::string text = Lines(30, 80);
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(p.sim.Row(row), text.substr((row - 2) * 82, 80));
  EXPECT_EQ(p.sim.Row(1), StatusRow("1", "1"));  // nothing scrolled
  EXPECT_EQ(p.sim.CursorRow(), 25);
  EXPECT_EQ(p.sim.CursorColumn(), 1);
}

// 123456 and 255 fill the 6- and 4-column fields exactly. Repainting with 7 must space over the
// leftover digits of the longer number on both paths.
TEST(PaintScreen, StatusNumbersFillTheirFieldsOnBothPaths) {
  for (bool direct : {true, false}) {
    Page p(Lines(5, 10), direct);
    ShowArticle(p.r);
    p.MarkupOff();
    p.r.view.TopLine = 123456;
    p.r.view.LeftColumn = 255;
    PaintPage(p.r);
    EXPECT_EQ(p.sim.Row(1), StatusRow("123456", "255")) << direct;
    EXPECT_EQ(p.sim.AttrRow(1), std::string(80, '\x30'));
    p.r.view.TopLine = 7;
    PaintPage(p.r);
    EXPECT_EQ(p.sim.Row(1), StatusRow("7", "255")) << direct;
  }
}

TEST(PaintScreen, DirectPlainPaintBlanksOnlyWhatHeldText) {
  Page p(Lines(3, 60) + Lines(3, 20));
  ShowArticle(p.r);
  p.MarkupOff();
  PaintPage(p.r);
  EXPECT_EQ(p.r.view.PaintedWidth[0], 60);
  p.r.pc.PokeCell(70, 2, '#', 0x07);  // beyond the text: not the paint's business
  p.r.view.TopLine = 4;
  PaintPage(p.r);
  EXPECT_EQ(p.sim.Row(2),
            Lines(1, 20).substr(0, 20) + std::string(49, ' ') + '#' + std::string(10, ' '));
  EXPECT_EQ(p.r.view.PaintedWidth[0], 20);
}

TEST(PaintScreen, PlainRowReadsALineThatCrossesATextBlock) {
  const std::string text = Lines(400, 100);
  Page p(text);
  ShowArticle(p.r);
  p.MarkupOff();
  p.r.view.TopLine = 328;  // bytes 32701 to 32800 of the line text
  for (int left : {1, 60}) {
    p.r.view.LeftColumn = static_cast<uint8_t>(left);
    PaintPage(p.r);
    // The expected row comes from the source text at 327 * 102, since each line there takes 102
    // bytes with CR LF. At left column 60 that is 41 characters followed by blanks.
    EXPECT_EQ(p.sim.Row(2),
              (text.substr(327 * 102 + left - 1, 101 - left) + std::string(80, ' ')).substr(0, 80));
  }
}

// The link text "see here" spans columns 3 to 10. Taking the highlight off changes the cell
// attributes but keeps the link record and LinkHighlight, and it sets RepaintNeeded. A second call
// with the highlight already off only puts the cursor at row 2 column 1.
TEST(PaintScreen, RepaintWithoutHighlightKeepsTheLinksAndAsksForAPaint) {
  Page p("ab" + M + "LNKintro" + M + "see here" + M + "LKE cd\r\n");
  p.Show();
  EXPECT_EQ(p.sim.Attr(3, 2), 0x8F);
  RepaintUnhighlighted(p.r);
  EXPECT_EQ(p.sim.Attr(3, 2), 0x0F);
  EXPECT_TRUE(p.r.view.RepaintNeeded);
  EXPECT_TRUE(p.r.view.LinkHighlight);
  ASSERT_NE(RowLinksOf(p.r, 2), nullptr);
  EXPECT_EQ(RowLinksOf(p.r, 2)->EndColumn, 10);
  p.r.view.LinkHighlight = false;
  p.r.view.RepaintNeeded = false;
  p.r.pc.GotoXY(9, 9);
  RepaintUnhighlighted(p.r);  // nothing to take off: only the cursor moves
  EXPECT_FALSE(p.r.view.RepaintNeeded);
  EXPECT_EQ(p.sim.CursorRow(), 2);
  EXPECT_EQ(p.sim.CursorColumn(), 1);
}

// The clock field is first filled with '9's in another attribute so that the blanking is visible
// in both characters and colours.
TEST(PaintScreen, ClockFieldIsBlankedWithoutMovingTheCursorOrColours) {
  Page p(Lines(3, 10));
  p.Show();
  for (int c = 26; c <= 33; ++c) p.r.pc.PokeCell(c, 25, '9', 0x40);
  p.r.pc.GotoXY(12, 3);
  p.r.pc.console.textAttr = 0x1E;
  BlankClockField(p.r);
  EXPECT_EQ(p.sim.Row(25), kHelpRow);
  EXPECT_EQ(p.sim.AttrRow(25), std::string(80, '\x30'));
  EXPECT_EQ(p.sim.CursorColumn(), 12);
  EXPECT_EQ(p.sim.CursorRow(), 3);
  EXPECT_EQ(p.r.pc.console.textAttr, 0x1E);
}

}  // namespace
}  // namespace korvu

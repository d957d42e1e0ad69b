// The markup of article lines: visible text, colours, crosslink spans, the
// left-column window and the 80-column cut, on both ways of writing the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/reader.h"
#include "tests/support/sim_pc.h"

namespace korvu {
namespace {

// Every markup code in these tests starts with this one byte. The code letters or the code byte
// follow it directly.
const std::string M(1, '\xF8');  // the markup byte
// A row that Mark filled and that no rendering then overwrote.
const std::string kUntouched(80, '.');

// A simulated PC with a Reader on it. The constructor picks the direct-screen or console way of
// writing and sets a caller text attribute of 0x0B, which the first test checks is restored after
// rendering.
struct Renderer {
  sim::SimPc sim;
  Reader r{sim.pc()};
  explicit Renderer(bool direct = true) {
    r.tk.settings.DirectScreen = direct;
    r.pc.console.textAttr = 0x0B;
    Mark();
  }
  // A marker in every cell shows what was written and what was not.
  void Mark() {
    // Marks all 25 rows of 80 cells with '.' in attribute 0x07, so any cell a render writes
    // differs from kUntouched.
    for (int row = 1; row <= 25; ++row)
      for (int c = 1; c <= 80; ++c) r.pc.PokeCell(c, row, '.', 0x07);
  }
  // Renders line with display on row 5 and returns the columns written.
  uint16_t Show(std::string& line, uint16_t left = 1, int row = 5) {
    // The render writes at the cursor, so the cursor is placed at column 1 of the row first; the
    // tests then read where the cursor was left.
    r.pc.GotoXY(1, row);
    // Preset to 99 so a test can tell whether RenderLine set the count.
    uint16_t columns = 99;
    // With display on, the line is also rewritten in place to its visible text, which the tests
    // compare.
    RenderLine(r, line, true, left, columns);
    return columns;
  }
  // Works on a copy with display off. Left column 7 is arbitrary here, and the column count must
  // come back as 0 because nothing is written.
  std::string Visible(std::string line) {
    uint16_t columns = 99;
    RenderLine(r, line, false, 7, columns);
    EXPECT_EQ(columns, 0);
    return line;
  }
  // A comparable copy of one LinkSpan: screen columns of its first and last character, and its
  // target name.
  struct Span {
    int start, end;
    std::string target;
    bool operator==(const Span&) const = default;
  };
  std::vector<Span> Spans(int row = 5) {
    std::vector<Span> out;
    // RowLinksOf gives the head of the row's span list, or null when the row has none.
    for (LinkSpan* s = RowLinksOf(r, row); s; s = s->Next)
      out.push_back({s->StartColumn, s->EndColumn, std::string(s->Target)});
    return out;
  }
};

// Visible text "absee here cd" is 13 columns; the link to "intro" covers "see here", columns 3 to
// 10.
std::string LinkExample() {
  return "ab" + M + "LNKintro" + M + "see here" + M + "LKE cd";
}

class BothPaths : public ::testing::TestWithParam<bool> {};

TEST_P(BothPaths, LinkExampleAtLeftColumnOne) {
  Renderer t(GetParam());
  std::string line = LinkExample();
  EXPECT_EQ(t.Show(line), 13);
  EXPECT_EQ(line, "absee here cd");
  EXPECT_EQ(t.sim.Row(5), "absee here cd" + std::string(67, '.'));
  for (int c = 1; c <= 13; ++c) {
    // Text starts in 0x0F, not the caller's 0x0B. The link cells add bit 7 for the highlight,
    // giving 0x8F.
    const bool inLink = c >= 3 && c <= 10;
    EXPECT_EQ(t.sim.Attr(c, 5), inLink ? 0x8F : 0x0F) << "column " << c;
  }
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{3, 10, "intro"}}));
  EXPECT_EQ(t.sim.CursorColumn(), 14);
  EXPECT_EQ(t.sim.CursorRow(), 5);
  EXPECT_EQ(t.r.pc.console.textAttr, 0x0B);  // the caller's colours come back
}

TEST_P(BothPaths, LinkExampleShiftedToLeftColumnFive) {
  Renderer t(GetParam());
  std::string line = LinkExample();
  // Visible columns 5 to 13 are shown, so "e" lands in screen column 1. The link's columns 3..10
  // shift by 4 to -1..6, and the start is reported as 0 because it begins left of the window.
  EXPECT_EQ(t.Show(line, 5), 9);
  EXPECT_EQ(t.sim.Row(5).substr(0, 10), std::string("e here cd."));
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(t.sim.Attr(c, 5), c <= 6 ? 0x8F : 0x0F) << c;
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{0, 6, "intro"}}));
}

TEST_P(BothPaths, LongLineIsCutAtEightyColumnsAndTheCursorMovesToTheNextRow) {
  Renderer t(GetParam());
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('A' + i % 26);
  // Colour code "5", then 100 letters, a COL code that shows nothing, then 100 more letters: 200
  // visible letters in a 208-byte line.
  std::string line = M + "5" + text.substr(0, 100) + M + "COL123" + text.substr(100);
  // From left column 90, visible columns 90 to 169 fill exactly 80 screen columns.
  EXPECT_EQ(t.Show(line, 90), 80);
  EXPECT_EQ(t.sim.Row(5), text.substr(89, 80));
  EXPECT_EQ(t.sim.Row(6), kUntouched);
  // Writing the 80th column moves the cursor to column 1 of the next row, but that row is left as
  // it was.
  EXPECT_EQ(t.sim.CursorColumn(), 1);
  EXPECT_EQ(t.sim.CursorRow(), 6);
}

TEST_P(BothPaths, ControlBytesMadeByCodesShowAsGlyphsInTheirRow) {
  Renderer t(GetParam());
  // The ASC codes make bytes 10, 13, 7 and 8. Each takes one cell as a glyph instead of moving the
  // cursor, so 7 columns are written in all.
  std::string line = "a" + M + "ASC010b" + M + "ASC013" + M + "ASC007" + M + "ASC008c";
  EXPECT_EQ(t.Show(line), 7);
  EXPECT_EQ(t.sim.Row(5).substr(0, 8), "a\nb\r\a\bc.");
  EXPECT_EQ(t.sim.Row(6), kUntouched);
  EXPECT_EQ(t.sim.CursorColumn(), 8);
  EXPECT_EQ(t.sim.CursorRow(), 5);
}

INSTANTIATE_TEST_SUITE_P(Render, BothPaths, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Direct" : "Console"; });

TEST(RenderMarkup, WithoutHighlightTheSpansStayAndBitSevenFollowsTheColourCodes) {
  Renderer t;
  // Link highlighting off: link cells keep the current colour and get no bit 7.
  t.r.view.LinkHighlight = false;
  // Code byte 0xA6 sets attribute 0x80 inside the link "intro"; the link closes after "x".
  std::string line = "ab" + M + "LNKintro" + M + "see" + M + "\xA6" + "x" + M + "LKE cd";
  t.Show(line);
  EXPECT_EQ(line, "abseex cd");
  EXPECT_EQ(t.sim.Attr(3, 5), 0x0F);
  EXPECT_EQ(t.sim.Attr(6, 5), 0x80);  // 0xA6 - 38
  EXPECT_EQ(t.sim.Attr(8, 5), 0x80);  // a closed link leaves the colour as it is
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{3, 6, "intro"}}));
}

TEST(RenderMarkup, VisibleTextOfEachCode) {
  struct Case {
    const char* name;
    std::string line, visible;
  };
  // Rules the cases pin down: an ASC value is taken modulo 256, so 321 gives 65 and -65 gives
  // 0xBF. Leading blanks are skipped, a blank in the digits yields byte 0, and "$" reads
  // hexadecimal. COL takes three more bytes, a link name runs to the next markup byte or the end
  // of the line, and any other code byte is a colour code. That includes lower-case letters, 'L'
  // of a stray LKE, and a second markup byte.
  const std::vector<Case> cases = {
      {"asc decimal", "x" + M + "ASC065y", "xAy"},
      {"asc markup byte is text", M + "ASC248" + M + "LNK", "\xF8"},
      {"asc negative", M + "ASC-65", "\xBF"},
      {"asc inner blank", M + "ASC6 5", std::string(1, '\0')},
      {"asc trailing blank", M + "ASC65 x", std::string(1, '\0') + "x"},
      {"asc leading blanks", M + "ASC 65", "A"},
      {"asc hexadecimal", M + "ASC$41", "A"},
      {"asc plus sign", M + "ASC+66", "B"},
      {"asc sign without digits", M + "ASC-", std::string(1, '\0')},
      {"asc at end of line", "a" + M + "ASC", std::string("a") + '\0'},
      {"asc high bits dropped", M + "ASC321", "A"},
      {"col leaves nothing", "a" + M + "COL123b", "ab"},
      {"col cut short", "a" + M + "COL1", "a"},
      {"colour code", "a" + M + "5b", "ab"},
      {"lke outside a link is a colour", M + "LKE", "KE"},
      {"code in upper case only", M + "lnkx", "nkx"},
      {"link name cut out", "a" + M + "LNKname" + M + "b", "ab"},
      {"link name to end of line", "a" + M + "LNKname", "a"},
      {"empty link name", M + "LNK" + M + "t", "t"},
      {"lone markup byte at the end", "ab" + M, "ab"},
      {"only markup bytes", std::string(255, '\xF8'), ""},
      {"code behind a removed code", M + M + M + "5x", "x"},
  };
  // A fresh Renderer per case, so no link state carries over between cases.
  for (const Case& c : cases) {
    Renderer t;
    EXPECT_EQ(t.Visible(c.line), c.visible) << c.name;
  }
}

TEST(RenderMarkup, ColourCodeGivesTheWholeAttribute) {
  struct Case {
    uint8_t code, attr;
  };
  // Each pair maps a code byte to its attribute, the byte minus 38 modulo 256: '5' is 53 - 38 =
  // 0x0F, and 0x10 is 16 - 38 = -22, giving 0xEA.
  for (Case c :
       std::vector<Case>{{'&', 0x00}, {'5', 0x0F}, {'V', 0x30}, {0x10, 0xEA}, {0xFF, 0xD9}}) {
    Renderer t;
    t.r.view.LinkHighlight = false;
    std::string line = M + static_cast<char>(c.code) + "x";
    t.Show(line);
    EXPECT_EQ(t.sim.Attr(1, 5), c.attr) << int(c.code);
  }
}

TEST(RenderMarkup, HighlightKeepsBitSevenOnlyInsideLinks) {
  Renderer t;
  // 0xA6 sets 0x80 before "a". "b" sits in link "t" after code "5" (0x0F). "c" follows LKE and
  // another 0xA6.
  std::string line = M + "\xA6" + "a" + M + "LNKt" + M + M + "5b" + M + "LKE" + M + "\xA6" + "c";
  t.Show(line);
  EXPECT_EQ(t.sim.Attr(1, 5), 0x00);  // 0x80 without a link around it
  EXPECT_EQ(t.sim.Attr(2, 5), 0x8F);
  EXPECT_EQ(t.sim.Attr(3, 5), 0x00);
}

TEST(RenderMarkup, MonochromeDropsColoursButKeepsLinkHighlight) {
  Renderer t;
  t.r.tk.settings.Monochrome = true;
  // Code 'V' would give 0x30, but with Monochrome the text stays 0x0F while the link "t" around
  // "b" still gets 0x8F.
  std::string line = M + "Va" + M + "LNKt" + M + "b" + M + "LKEc";
  t.Show(line);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(t.sim.Attr(1, 5), 0x0F);
  EXPECT_EQ(t.sim.Attr(2, 5), 0x8F);
  EXPECT_EQ(t.sim.Attr(3, 5), 0x0F);
}

TEST(RenderMarkup, OpenLinkEndsAtTheLastVisibleCharacter) {
  Renderer t;
  // The link to "next" opens before "defgh" (visible columns 4 to 8) and is never closed. From
  // left column 2 it ends at the last shown character, screen column 7.
  std::string line = "abc" + M + "LNKnext" + M + "defgh";
  t.Show(line, 2);
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{3, 7, "next"}}));
  // Here the whole line, "abcde", lies left of window column 9, so the span becomes {0, 0}; this
  // render also replaces the row's earlier span.
  std::string wholly = "abc" + M + "LNKnext" + M + "de";
  t.Show(wholly, 9);
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{0, 0, "next"}}));
}

TEST(RenderMarkup, SecondLinkWhileOneIsOpenStartsAnotherSpan) {
  Renderer t;
  std::string line = "a" + M + "LNKone" + M + "bc" + M + "LNKtwo" + M + "de" + M + "LKEf";
  t.Show(line);
  EXPECT_EQ(line, "abcdef");
  // "one" opens at column 2 and stays open when "two" opens at column 4. "one" ends at 255, while
  // "two" is closed by LKE after "de" at column 5.
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{2, 255, "one"}, {4, 5, "two"}}));
}

TEST(RenderMarkup, EachDisplayReplacesTheRowsLinksAndClearingFreesThePage) {
  Renderer t;
  // Span lists come from the simulated heap, so its use shows when they are allocated and freed.
  const size_t before = t.r.pc.heap.used();
  std::string line = LinkExample();
  t.Show(line);
  // An empty link name still makes a span, over "x" in column 1.
  std::string other = M + "LNK" + M + "x";
  t.Show(other, 1, 6);
  EXPECT_EQ(t.Spans(6), (std::vector<Renderer::Span>{{1, 1, ""}}));
  std::string again = "plain";
  // A row with no links leaves row 5 with no spans, while row 6 keeps its span and its heap
  // memory.
  t.Show(again);
  EXPECT_TRUE(t.Spans().empty());
  EXPECT_GT(t.r.pc.heap.used(), before);
  // ClearRowLinks frees the spans of every row, returning heap use to the starting value.
  ClearRowLinks(t.r);
  EXPECT_EQ(t.r.pc.heap.used(), before);
  EXPECT_EQ(RowLinksOf(t.r, 6), nullptr);
}

TEST(RenderMarkup, WithoutDisplayNothingOnScreenOrInTheLinksChanges) {
  Renderer t;
  std::string shown = LinkExample();
  t.Show(shown);
  const std::string row = t.sim.Row(5);
  // The cursor is moved away so the test can check that rendering without display leaves it there
  // and writes nothing on row 9.
  t.r.pc.GotoXY(4, 9);
  std::string line = LinkExample();
  EXPECT_EQ(t.Visible(line), "absee here cd");
  EXPECT_EQ(t.sim.Row(5), row);
  EXPECT_EQ(t.sim.Row(9), kUntouched);
  EXPECT_EQ(t.sim.CursorColumn(), 4);
  EXPECT_EQ(t.Spans(), (std::vector<Renderer::Span>{{3, 10, "intro"}}));
}

TEST(RenderMarkup, EveryCodeByteStaysWithinItsRow) {
  // Each byte value after the markup byte, at several left columns: nothing
  // is written outside the row and never more than 80 columns.
  Renderer t;
  // Every code byte from 0 to 255, at left columns inside and far beyond the 80-column window.
  for (int code = 0; code < 256; ++code) {
    for (uint16_t left : {1, 40, 200, 255}) {
      t.Mark();
      std::string line;
      while (line.size() < 250) line += M + static_cast<char>(code) + "xyzw";
      // Cutting to 255 bytes can leave a code unfinished at the end of the line.
      line.resize(255);
      // Row 24 lies between the two rows checked below, so writing outside the row in either
      // direction would show.
      const uint16_t columns = t.Show(line, left, 24);
      ASSERT_LE(columns, 80);
      for (int row : {23, 25}) ASSERT_EQ(t.sim.Row(row), kUntouched) << code;
    }
  }
}

}  // namespace
}  // namespace korvu

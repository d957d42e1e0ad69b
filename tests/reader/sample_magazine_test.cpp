// The bundled sample magazine says what the reader shows: its main menu and
// its markup showcase, read on the screen the reader paints.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/reader/view_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

constexpr uint8_t kTab = 9, kEnter = 13, kEsc = 27, kCtrlA = 1;

std::string SampleMagazine() {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/data/EKLA.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first row holding text, or 0.
int RowWith(const Snapshot& s, const std::string& text) {
  for (int row = 2; row <= 24; ++row)
    if (s.Row(row).find(text) != std::string::npos) return row;
  return 0;
}

std::string Page(const Snapshot& s) {
  std::string all;
  for (int row = 2; row <= 24; ++row) all += s.Row(row) + "\n";
  return all;
}

TEST(SampleMagazine, MainMenuNamesTheMouseTabAndEnter) {
  ViewMachine m;
  m.WriteMagazine(SampleMagazine());
  EXPECT_EQ(m.End(), 0);
  const Snapshot& s = m.last();
  EXPECT_NE(RowWith(s, "E K L A   # 9"), 0) << Page(s);
  EXPECT_NE(RowWith(s, "Click an article with the left mouse button"), 0) << Page(s);
  EXPECT_NE(RowWith(s, "select one with Tab or Shift+Tab and open it with Enter"), 0) << Page(s);
}

// The bit 7 samples: plain backgrounds while links are lit, bright ones after
// Ctrl+A, blinking ones once the showcase is opened again with links unlit.
TEST(SampleMagazine, ShowcaseBitSevenLineSaysWhatTheScreenShows) {
  ViewMachine m;
  m.WriteMagazine(SampleMagazine());
  m.Key(kTab, 2).Key(kEnter);  // the second link of the menu: the showcase
  m.Key(kCtrlA);
  m.Key(kEsc);
  m.Key(kTab, 2).Key(kEnter);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_EQ(s.size(), 9u);
  const Snapshot& lit = s[3];
  const Snapshot& unlit = s[4];
  const Snapshot& reopened = s[8];
  ASSERT_NE(RowWith(lit, "Markup showcase"), 0) << Page(lit);
  ASSERT_NE(RowWith(reopened, "Markup showcase"), 0) << Page(reopened);

  EXPECT_NE(RowWith(lit, "while links are lit the reader clears it outside"), 0) << Page(lit);
  EXPECT_NE(RowWith(lit, "links, so these show plain backgrounds 0-7; after Ctrl+A they keep it"),
            0);
  EXPECT_NE(RowWith(lit, "show bright backgrounds 8-F, which blink once the article is opened"), 0);
  const int row = RowWith(lit, "8F   9F   AF");
  ASSERT_NE(row, 0) << Page(lit);
  for (std::string label : {"8F", "9F", "AF", "BF", "C0", "D0", "E0", "F0"}) {
    const int column = static_cast<int>(lit.Row(row).find(label)) + 1;
    const uint8_t attr = static_cast<uint8_t>(std::stoi(label, nullptr, 16));
    EXPECT_EQ(lit.Attr(column, row), attr & 0x7F) << label;
    EXPECT_EQ(unlit.Attr(column, row), attr) << label;
    EXPECT_EQ(reopened.Attr(column, row), attr) << label;
  }
  EXPECT_FALSE(lit.blink);
  EXPECT_FALSE(unlit.blink);  // bit 7 is a bright background
  EXPECT_TRUE(reopened.blink);

  // Colour 0 is black on light grey, as its heading says.
  EXPECT_NE(RowWith(lit, "Sixteen foreground colours on black (black itself on light grey):"), 0);
  const int colours = RowWith(lit, " 0 black");
  ASSERT_NE(colours, 0);
  const int column = static_cast<int>(lit.Row(colours).find(" 0 black")) + 2;
  EXPECT_EQ(lit.Attr(column, colours), 0x70);
}

}  // namespace
}  // namespace korvu

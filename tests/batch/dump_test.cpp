// korvu --dump: the lines of an article as the reader shows them, compared
// with the reader's own screen on the simulated PC.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/batch/batch_rig.h"
#include "tests/reader/view_machine.h"
#include "toolkit/platform/cp437.h"

namespace batch::testing {
namespace {

using korvu::testing::Snapshot;
using korvu::testing::ViewMachine;
namespace scan = pc::scan;

// Colours, a crosslink, characters by number, a TAB, a BEL, code page 437
// and a line wider than the screen.
std::string Showcase() {
  const std::string wide =
      std::string(70, '-') + kM + "N" + "past eighty" + std::string(60, '=') + "|";
  std::vector<std::string> index = {
      "Go " + Link("second", "to the second") + " " + kM + "5white" + kM + "Jcyan" + kM + "COL123.",
      "n" + kM + "ASC065" + kM + "ASC248" + kM + "ASC6 5" + "\t|\x07|\xC9\xCD\xBB",
      kM + "LNKsecond" + kM + "open link",
      wide,
  };
  std::vector<std::string> second = {"second " + kM + "/light blue", "  end"};
  return Article("index", index) + Article("second", second);
}

std::string Utf8Row(const Snapshot& s, int row, size_t width) {
  return pc::Cp437ToUtf8(s.Row(row).substr(0, width));
}

TEST(BatchDump, LinesAreTheReadersScreen) {
  ViewMachine m;
  m.WriteMagazine(Showcase());
  m.Click(5, 3);            // "to the second" on line 2
  m.Key(27);                // back to the index
  m.Ext(scan::kRight, 14);  // columns 71 on
  m.host().Wait(50);
  m.Key(27);
  ASSERT_EQ(m.Run(), 0);
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_GE(s.size(), 4u);
  const Snapshot& index = s.front();  // when the click came
  const auto second = std::find_if(
      s.begin(), s.end(), [](const Snapshot& x) { return x.Row(3).rfind("second ", 0) == 0; });
  ASSERT_NE(second, s.end());
  const Snapshot& right = s.back();
  ASSERT_EQ(right.LeftColumn(), 71);

  BatchRig rig;
  rig.WriteFile("EKLA.DAT", Showcase());
  Magazine mag(rig.setting());
  std::string error;
  ASSERT_TRUE(mag.Open("", error)) << error;
  struct Page {
    const char* name;
    const Snapshot* screen;
  };
  for (const Page& p : {Page{"index", &index}, Page{"second", &*second}}) {
    const Outcome o = rig.Run({"--dump", p.name});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = Lines(o.out);
    std::string bytes;
    ASSERT_TRUE(mag.ReadArticle(*mag.Find(p.name), bytes, error));
    mag.Load(*mag.Find(p.name), bytes);
    ASSERT_EQ(lines.size(), static_cast<size_t>(mag.LineCount())) << p.name;
    for (size_t i = 0; i < lines.size(); ++i) {
      const int row = static_cast<int>(i) + 2;
      const ShownLine shown = mag.Show(static_cast<int32_t>(i + 1));
      const size_t width = std::min<size_t>(shown.chars.size(), 80);
      // The same characters and colours in the reader's first 80 columns.
      EXPECT_EQ(pc::Cp437ToUtf8(shown.chars.substr(0, width)), Utf8Row(*p.screen, row, width))
          << p.name << " line " << i + 1;
      EXPECT_EQ(shown.attrs.substr(0, width), p.screen->AttrRow(row).substr(0, width))
          << p.name << " line " << i + 1;
      EXPECT_EQ(lines[i], pc::Cp437ToUtf8(shown.chars));
    }
  }
  // Past column 80: line 5 from column 71 is the screen scrolled there.
  std::string bytes;
  ASSERT_TRUE(mag.ReadArticle(*mag.Find("index"), bytes, error));
  mag.Load(*mag.Find("index"), bytes);
  const ShownLine wide = mag.Show(5);
  ASSERT_EQ(wide.chars.size(), 142u);
  EXPECT_EQ(wide.chars.substr(70), right.Row(6).substr(0, 72));
  EXPECT_EQ(wide.attrs.substr(70), right.AttrRow(6).substr(0, 72));
}

TEST(BatchDump, CharactersAsTheReaderShowsThem) {
  BatchRig rig;
  rig.WriteFile("EKLA.DAT", Showcase());
  const std::vector<std::string> lines = Lines(rig.Run({"--dump", "index"}).out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");  // the rest of the header line
  EXPECT_EQ(lines[1], "Go to the second whitecyan.");
  // ASC numbers, the malformed one as 0 (a blank), a TAB as 8 spaces, BEL
  // and box lines as glyphs.
  EXPECT_EQ(lines[2], "nA° " + std::string(8, ' ') + "|•|╔═╗");
  EXPECT_EQ(lines[3], "open link");
  EXPECT_EQ(lines[4].size(), 70u + 11 + 60 + 1);
}

TEST(BatchDump, ColourAsAnsiCodes) {
  BatchRig rig;
  rig.WriteFile("EKLA.DAT", Showcase());
  const Outcome o = rig.Run({"--colour", "--dump", "second"});
  ASSERT_EQ(o.status, 0);
  const std::vector<std::string> lines = Lines(o.out);
  // White on black, then light blue (9) on black.
  EXPECT_EQ(lines[1], "\x1b[0;97;40msecond \x1b[0;94;40mlight blue\x1b[0m");
  const std::vector<std::string> index = Lines(rig.Run({"--dump", "index", "--color"}).out);
  // The link text carries bit 7: a bright background while links are highlighted.
  EXPECT_EQ(index[1].substr(0, 49), "\x1b[0;97;40mGo \x1b[0;97;100mto the second\x1b[0;97;40m w");
  EXPECT_EQ(index[0], "");  // an empty line has no codes
}

TEST(BatchDump, NameAsTypedInUtf8) {
  BatchRig rig;
  rig.WriteFile("EKLA.DAT", Article("index", {}) + Article("caf\x82", {"bon"}));
  const Outcome o = rig.Run({"--dump", "café"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "\nbon\n");
  EXPECT_EQ(rig.Run({"--dump", "Café"}).status, 1);  // names match exactly
}

}  // namespace
}  // namespace batch::testing

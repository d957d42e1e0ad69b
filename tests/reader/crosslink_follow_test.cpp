// Following crosslinks with the mouse and going back along the trail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/view_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;
namespace scan = pc::scan;

// index -> first (link on its line 50) -> second (link on line 5) -> third.
std::string Trail() {
  std::vector<std::string> index = Numbered("menu", 30);
  index[0] = "Go " + Link("first", "first") + " or " + Link("index", "here again") + " or " +
             Link("Index", "wrong case") + " or " + Link("nowhere", "missing");
  std::vector<std::string> first = Numbered("first", 80);
  first[49] = "See " + Link("second", "the second") + " now";
  std::vector<std::string> second = Numbered("second", 40);
  // A link followed by a second one keeps its end open (255).
  second[4] = std::string(30, '.') + kM + "LNKthird" + kM + "third" + Link("nowhere", " gone");
  std::vector<std::string> third = Numbered("third", 5);
  third[0] = "deep" + kM + "LNKindex" + kM + "open link";
  return Article("index", index) + Article("first", first) + Article("second", second) +
         Article("third", third);
}

TEST(CrosslinkFollow, ThreeDeepAndBackRestoresEachView) {
  ViewMachine m;
  m.WriteMagazine(Trail());
  m.Ext(scan::kDown).Ext(scan::kUp);  // the index as it will be left
  m.Click(6, 2);                      // "first"
  m.Ext(scan::kPgDn, 2).Ext(scan::kDown, 5);
  m.Click(8, 2);  // "the second" on line 50
  m.Ext(scan::kDown, 4).Ext(scan::kRight);
  m.Click(30, 2);      // "third": line 5 at column 6, its text from screen column 26
  m.Key(27);           // back to second
  m.Key(27);           // back to first
  m.Key(27);           // back to the index
  m.host().Wait(100);  // the last key comes once the index is on screen
  m.Key(27);           // ends the program
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_EQ(s.size(), 21u);
  // Taken when the click on "first" arrived: the index at line 1.
  EXPECT_EQ(s[2].Row(2).substr(0, 9), "Go first ");
  EXPECT_EQ(s[3].Row(2).substr(0, 7), "first 1");  // the new article at its first line
  EXPECT_EQ(s[3].TopLine(), 1);
  EXPECT_EQ(s[3].pointerColumn, 31);
  EXPECT_EQ(s[3].pointerRow, 1);
  EXPECT_EQ(s[10].TopLine(), 50);
  EXPECT_EQ(s[11].Row(2).substr(0, 8), "second 1");
  EXPECT_EQ(s[16].TopLine(), 5);
  EXPECT_EQ(s[16].LeftColumn(), 6);
  EXPECT_EQ(s[17].Row(2).substr(0, 4), "deep");  // third, taken at the first Esc
  // Each Esc brings back the article as it was left, pointer where it clicked.
  EXPECT_EQ(s[18].Row(2).substr(0, 30), std::string(25, '.') + "third");
  EXPECT_EQ(s[18].TopLine(), 5);
  EXPECT_EQ(s[18].LeftColumn(), 6);
  EXPECT_EQ(s[18].pointerColumn, 30);
  EXPECT_EQ(s[18].pointerRow, 2);
  EXPECT_EQ(s[19].TopLine(), 50);
  EXPECT_EQ(s[19].Row(2).substr(0, 14), "See the second");
  EXPECT_EQ(s[19].pointerColumn, 8);
  EXPECT_EQ(s[20].Row(2).substr(0, 9), "Go first ");
  EXPECT_EQ(s[20].TopLine(), 1);
}

TEST(CrosslinkFollow, IndexComesBackAsItWasLeft) {
  ViewMachine m;
  m.WriteMagazine(Trail());
  m.Ext(scan::kDown, 3);
  m.Click(1, 2);  // "menu 4": no link, nothing
  m.Ext(scan::kUp, 3);
  m.Click(6, 2).Key(27);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().Row(2).substr(0, 9), "Go first ");
  EXPECT_EQ(m.last().pointerColumn, 6);
  EXPECT_EQ(m.last().pointerRow, 2);
}

TEST(CrosslinkFollow, LinkToTheSameArticleOpensANewLevel) {
  ViewMachine m;
  m.WriteMagazine(Trail());
  m.Ext(scan::kRight);  // the link "here again" now takes columns 8 to 17
  m.Click(14, 2);
  m.Ext(scan::kDown, 2);
  m.Key(27);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  EXPECT_EQ(s[2].TopLine(), 1);  // the index again, at its first line
  EXPECT_EQ(s[2].LeftColumn(), 1);
  EXPECT_EQ(s[4].TopLine(), 3);
  EXPECT_EQ(m.last().TopLine(), 1);  // the earlier view of the same article
  EXPECT_EQ(m.last().LeftColumn(), 6);
}

TEST(CrosslinkFollow, ClicksThatFollowNothing) {
  struct Case {
    const char* name;
    int column;
  };
  // "Go first or here again or wrong case or missing"
  for (Case c : {Case{"before any link", 2},
                 {"between links", 10},
                 {"case differs", 30},
                 {"target missing", 45},
                 {"right of every link", 70}}) {
    ViewMachine m;
    m.WriteMagazine(Trail());
    m.Click(c.column, 2).Ext(scan::kDown);
    EXPECT_EQ(m.End(), 0) << c.name;  // still the index: one Alt-D ends it
    EXPECT_EQ(m.last().TopLine(), 2) << c.name;
  }
}

TEST(CrosslinkFollow, LinkStartingLeftOfTheWindowAndOpenLinks) {
  ViewMachine m;
  m.WriteMagazine(Trail());
  m.Click(6, 2);                              // first
  m.Ext(scan::kPgDn, 2).Ext(scan::kDown, 5);  // line 50 on row 2
  m.Ext(scan::kRight, 2);                     // "the second" from column 11: starts left
  m.Click(1, 2);                              // its visible 'e'
  m.Ext(scan::kDown, 4).Click(79, 2);         // the link left open by a second one
  m.Click(8, 2);                              // third's link to "index" runs to the end
  m.Ext(scan::kDown);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  EXPECT_EQ(s.back().Row(2).substr(0, 6), "menu 2");
}

TEST(CrosslinkFollow, ThousandLevelsAtMost) {
  ViewMachine m;
  std::vector<std::string> index = {Link("index", "again")};
  m.WriteMagazine(Article("index", index));
  for (int i = 1; i < 1000; ++i) m.Click(2, 2);  // levels 2 .. 1000
  m.Click(2, 2);                                 // at level 1000: nothing
  for (int i = 1; i < 1000; ++i) m.Key(27);      // back to level 1
  m.host().Wait(100);
  m.Key(27);  // and out
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
}

TEST(CrosslinkFollow, WithoutAMouseCtrlGFollowsNoLink) {
  pc::MachineSetup setup;
  setup.mouse = false;
  ViewMachine m(setup);
  m.WriteMagazine(Trail());
  m.Key(' ');  // the "Mouse not found" message
  m.Key(7);    // Ctrl+G: no click
  m.Ext(scan::kDown);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().TopLine(), 2);
}

}  // namespace
}  // namespace korvu

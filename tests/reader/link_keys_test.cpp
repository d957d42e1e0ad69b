// Crosslinks chosen and followed by keyboard: Tab, Shift+Tab and Enter, with
// and without a mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/view_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;
namespace scan = pc::scan;

constexpr uint8_t kTab = 9, kEnter = 13, kEsc = 27, kCtrlA = 1, kCtrlF = 6;

// index: two links on row 2, one on row 4, one more on line 30 (the next page).
std::string Magazine() {
  std::vector<std::string> index = Numbered("menu", 40);
  index[0] = "Go " + Link("first", "first") + " or " + Link("second", "second");
  index[2] = "see " + Link("third", "third") + " too";
  index[29] = Link("first", "later");
  std::vector<std::string> first = Numbered("first", 5);
  std::vector<std::string> second = Numbered("second", 5);
  std::vector<std::string> third = Numbered("third", 5);
  // A link left open runs into the next one; each is still its own link.
  third[0] = "x" + kM + "LNKfirst" + kM + "open " + Link("second", "closed");
  return Article("index", index) + Article("first", first) + Article("second", second) +
         Article("third", third) + Article("empty", Numbered("no links", 3));
}

// The selection mark: foreground and background swapped.
const std::string kPlainLink(5, '\x8F');  // "first", highlighted
const std::string kMarked(5, '\x78');

TEST(LinkKeys, TabAndShiftTabWalkTheLinksOfTheScreenAndWrap) {
  ViewMachine m;
  m.WriteMagazine(Magazine());
  m.Key(kTab);        // first
  m.Key(kTab);        // second
  m.Key(kTab);        // third, row 4
  m.Key(kTab);        // wraps to first
  m.Ext(scan::kTab);  // Shift+Tab from the first wraps to the last
  m.Ext(scan::kTab);  // second
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[0].AttrRow(2).substr(3, 5), kPlainLink);
  // Each screen is taken as the next key arrives.
  EXPECT_EQ(s[1].AttrRow(2).substr(3, 5), kMarked);
  EXPECT_EQ(s[1].AttrRow(2).substr(12, 6), std::string(6, '\x8F'));
  EXPECT_EQ(s[1].AttrRow(2).substr(0, 3), s[0].AttrRow(2).substr(0, 3));
  EXPECT_EQ(s[2].AttrRow(2).substr(3, 5), kPlainLink);  // put back as it was
  EXPECT_EQ(s[2].AttrRow(2).substr(12, 6), std::string(6, '\x78'));
  EXPECT_EQ(s[3].AttrRow(2), s[0].AttrRow(2));
  EXPECT_EQ(s[3].AttrRow(4).substr(4, 5), kMarked);
  EXPECT_EQ(s[4].AttrRow(2).substr(3, 5), kMarked);
  EXPECT_EQ(s[4].AttrRow(4), s[0].AttrRow(4));
  EXPECT_EQ(s[5].AttrRow(4).substr(4, 5), kMarked);  // the last link of the screen
  EXPECT_EQ(s[5].AttrRow(2), s[0].AttrRow(2));
  EXPECT_EQ(s[6].AttrRow(2).substr(12, 6), std::string(6, '\x78'));
  for (const Snapshot& shot : s) EXPECT_EQ(shot.Row(2).substr(0, 18), "Go first or second");
}

TEST(LinkKeys, TheMarkStandsOutFromBothHighlightStates) {
  ViewMachine m;
  m.WriteMagazine(Magazine());
  m.Key(kCtrlA).Key(kTab).Key(kTab);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  EXPECT_EQ(s[1].AttrRow(2).substr(3, 5), std::string(5, '\x0F'));  // unhighlighted: as text
  EXPECT_EQ(s[2].AttrRow(2).substr(3, 5), std::string(5, '\x70'));
  EXPECT_EQ(SelectedAttr(0x8F), 0x78);
  EXPECT_NE(SelectedAttr(0x00), 0x00);
  EXPECT_NE(SelectedAttr(0x77), 0x77);
}

TEST(LinkKeys, EnterFollowsTheSelectionAndEscRestoresTheView) {
  ViewMachine m;
  m.WriteMagazine(Magazine());
  m.Ext(scan::kDown).Ext(scan::kUp);  // the index as it will be left
  m.Key(kTab).Key(kTab).Key(kEnter);  // "second"
  m.Key(kEsc);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_EQ(s.size(), 7u);
  EXPECT_EQ(s[5].Row(2).substr(0, 8), "second 1");
  EXPECT_EQ(s[5].TopLine(), 1);
  EXPECT_EQ(s[5].pointerColumn, 31);
  EXPECT_EQ(s[6].Row(2).substr(0, 18), "Go first or second");
  EXPECT_EQ(s[6].TopLine(), 1);
  // As a click on its first cell: the pointer comes back there.
  EXPECT_EQ(s[6].pointerColumn, 13);
  EXPECT_EQ(s[6].pointerRow, 2);
  EXPECT_EQ(s[6].AttrRow(2), s[0].AttrRow(2));  // no mark on the page come back
}

TEST(LinkKeys, AnOpenLinkAndTheLinkAfterItAreEachFollowed) {
  for (int tabs : {1, 2}) {
    ViewMachine m;
    m.WriteMagazine(Magazine());
    m.Key(kTab, 3).Key(kEnter);  // "third"
    m.Key(kTab, tabs);
    m.Key(kEnter);
    m.host().Wait(100);
    EXPECT_EQ(m.End(), 0);
    const std::vector<Snapshot>& s = m.screens();
    const Snapshot& marked = s[s.size() - 2];  // taken at the last Enter
    if (tabs == 1) {
      EXPECT_EQ(marked.AttrRow(2).substr(1, 4), std::string(4, '\x78'));  // "open", not its blank
      EXPECT_EQ(marked.Attr(6, 2), 0x8F);
      EXPECT_EQ(m.last().Row(2).substr(0, 7), "first 1");
    } else {
      EXPECT_EQ(marked.AttrRow(2).substr(6, 6), std::string(6, '\x78'));
      EXPECT_EQ(marked.AttrRow(2).substr(1, 4), std::string(4, '\x8F'));
      EXPECT_EQ(m.last().Row(2).substr(0, 8), "second 1");
    }
  }
}

TEST(LinkKeys, KeysThatDropOrFindNoSelection) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;  // > 255: an extended key
    int topLine;                 // where Alt-D finds the reader
    const char* row2;
  };
  const std::vector<Case> cases = {
      {"Enter without a selection", {kEnter}, 1, "Go first or second"},
      {"PgDn drops it", {kTab, 255 + scan::kPgDn, kEnter}, 23, "menu 23"},
      {"Down drops it", {kTab, 255 + scan::kDown, kEnter}, 2, "menu 2"},
      {"^A drops it", {kTab, kCtrlA, kEnter}, 1, "Go first or second"},
      {"^F: no links in the raw view", {kCtrlF, kTab, kEnter}, 1, "Go \xF8LNKfirst"},
      {"^F drops it", {kTab, kCtrlF, kCtrlF, kEnter}, 1, "Go first or second"},
      {"Up at line 1 keeps it", {kTab, 255 + scan::kUp, kEnter}, 1, "first 1"},
      {"after PgDn, Tab finds the new page's link",
       {255 + scan::kPgDn, kTab, kTab, kEnter},
       1,
       "first 1"},
  };
  for (const Case& c : cases) {
    ViewMachine m;
    m.WriteMagazine(Magazine());
    for (uint16_t k : c.keys)
      k > 255 ? m.Ext(static_cast<uint8_t>(k - 255)) : m.Key(static_cast<uint8_t>(k));
    m.host().Wait(100);
    EXPECT_EQ(m.End(), 0) << c.what;
    EXPECT_EQ(m.last().TopLine(), c.topLine) << c.what;
    EXPECT_EQ(m.last().Row(2).substr(0, std::string(c.row2).size()), c.row2) << c.what;
  }
}

TEST(LinkKeys, TabOnAPageWithoutLinksDoesNothing) {
  ViewMachine m;
  std::vector<std::string> index = {Link("empty", "to a page without links")};
  m.WriteMagazine(Article("index", index) + Article("empty", Numbered("no links", 3)));
  m.Key(kTab).Key(kEnter);
  m.Key(kTab).Ext(scan::kTab).Key(kEnter).Key(kTab);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  ASSERT_EQ(s.size(), 7u);
  for (size_t i = 3; i < s.size(); ++i) {
    EXPECT_EQ(s[i].Row(2).substr(0, 10), "no links 1");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s[i].cells.data()), s[i].cells.size()),
              std::string(reinterpret_cast<const char*>(s[2].cells.data()), s[2].cells.size()));
  }
}

TEST(LinkKeys, WithoutAMouseTheWholeTrailWorks) {
  pc::MachineSetup setup;
  setup.mouse = false;
  ViewMachine m(setup);
  m.WriteMagazine(Magazine());
  m.Key(' ');                     // the "Mouse not found" message
  m.Ext(scan::kTab).Key(kEnter);  // Shift+Tab from the top: the last link, "third"
  m.Key(kTab, 2).Key(kEnter);     // third's second link: "second"
  m.Key(kEsc);
  m.Key(kEsc);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.screens();
  EXPECT_NE(
      s[0].Row(12).find("Mouse not found! Select a crosslink with Tab, follow it with Enter."),
      std::string::npos);
  EXPECT_EQ(s[3].Row(2).substr(0, 6), "xopen ");
  EXPECT_EQ(s[6].Row(2).substr(0, 8), "second 1");
  EXPECT_EQ(s[7].Row(2).substr(0, 6), "xopen ");
  EXPECT_EQ(s[8].Row(2).substr(0, 18), "Go first or second");
}

}  // namespace
}  // namespace korvu

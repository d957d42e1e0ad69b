// The mouse wheel in the reader: three lines per notch in an article, nothing
// anywhere else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/view_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

TEST(WheelScroll, ThreeLinesPerNotchAsUpAndDownWould) {
  struct Case {
    const char* what;
    std::vector<int> turns;
    int lines;
    int topLine;
  };
  const std::vector<Case> cases = {
      {"one notch down", {1}, 40, 4},
      {"two notches at once", {2}, 40, 7},
      {"down and back up", {1, 1, -1}, 40, 4},
      {"up at the top", {-1}, 40, 1},
      {"no further than the last line", {5}, 10, 10},
      {"up stops at line 1", {2, -5}, 40, 1},
  };
  for (const Case& c : cases) {
    ViewMachine m;
    m.WriteMagazine(Article("index", Numbered("menu", c.lines)));
    for (int n : c.turns) m.host().Wheel(n);
    EXPECT_EQ(m.End(), 0) << c.what;
    EXPECT_EQ(m.last().TopLine(), c.topLine) << c.what;
    EXPECT_EQ(m.last().Row(2).substr(0, 7),
              "menu " + std::to_string(c.topLine) +
                  std::string(2 - std::to_string(c.topLine).size(), ' '))
        << c.what;
  }
}

TEST(WheelScroll, DropsTheLinkSelection) {
  ViewMachine m;
  std::vector<std::string> index = Numbered("menu", 40);
  index[0] = Link("index", "again");
  // After the scroll, this one stands where the selected link stood.
  index[3] = Link("other", "below");
  m.WriteMagazine(Article("index", index) + Article("other", Numbered("other", 3)));
  m.Key(9);
  m.host().Wheel(1);
  m.Key(13);
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().TopLine(), 4);  // Enter found no selection to follow
  EXPECT_EQ(m.last().Row(2).substr(0, 6), "below ");
}

TEST(WheelScroll, DoesNothingAtAPromptNorAfterIt) {
  ViewMachine m;
  // No EKLA.DAT beside the program: the reader asks for the data file's name.
  m.WriteFile("MAG.DAT", Article("index", Numbered("menu", 40)));
  m.host().Wheel(3).Keys("mag.dat").Wheel(2).Key('\r');
  m.host().Wait(100);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().TopLine(), 1);
  EXPECT_EQ(m.last().Row(2).substr(0, 7), "menu 1 ");
}

}  // namespace
}  // namespace korvu

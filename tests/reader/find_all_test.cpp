// ^Q A on the whole reader: which lines of which articles the search lists,
// the list's keys and clicks, the jump to a hit and the way back, the list
// kept for the same text, and a long search stopped by Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;
namespace scan = pc::scan;

constexpr uint8_t kCtrlQ = 17, kEnter = 13, kEsc = 27, kCtrlR = 18;

// index, then three articles the search goes through in file order.
std::string Harbour() {
  std::vector<std::string> index = Numbered("menu", 30);
  index[0] = "Read " + Link("north", "the north") + " first";
  std::vector<std::string> north = Numbered("north", 40);
  north[2] = "the Harbour at dawn";
  north[29] = "harbour and HARBOUR on one line";
  std::vector<std::string> south = Numbered("south", 10);
  south[0] = "a link " + Link("harbour", "to the sea") + " is no hit";
  south[4] = "by number: " + kM + "ASC072ARBOUR";
  south[6] = std::string(100, '.') + "harbour far right";
  std::vector<std::string> east = {"nothing here", "harb our"};
  return Article("index", index) + Article("north", north) + Article("south", south) +
         Article("east", east);
}

// ^Q A, the text and Enter.
PromptMachine& FindAll(PromptMachine& m, const std::string& text) {
  return m.Key(kCtrlQ).Key('a').Keys(text).Key(kEnter);
}

std::string Item(const Snapshot& s, int row) {
  std::string r = s.Row(row);
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

TEST(FindAll, ListsEveryLineThatShowsTheText) {
  PromptMachine m;
  m.WriteMagazine(Harbour());
  FindAll(m, "harbour");
  const size_t list = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.End(), 0);
  const Snapshot& s = m.At(list);
  EXPECT_EQ(Item(s, 1), "Select an entry [\x18,\x19,PGUP,PGDN,HOME,END] + press <CR> [<ESC>=quit]");
  EXPECT_EQ(Item(s, 2), "1:   north:3: the Harbour at dawn");
  EXPECT_EQ(Item(s, 3), "2:   north:30: harbour and HARBOUR on one line");
  EXPECT_EQ(Item(s, 4), "3:   south:5: by number: HARBOUR");
  EXPECT_EQ(Item(s, 5), "4:   south:7: " + std::string(10, '.') + "harbour far right");
  EXPECT_EQ(Item(s, 6), "");
  EXPECT_EQ(s.Attr(1, 2), 0x30);  // item 1 highlighted
}

}  // namespace
}  // namespace korvu

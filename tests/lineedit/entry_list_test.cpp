// The list on its own: entries that arrive while it is shown, the width of
// the numbers, and Esc stopping the work before it closes the list.
#include "toolkit/lineedit/entry_list.h"

#include <gtest/gtest.h>

#include "tests/lineedit/edit_rig.h"

namespace {

using namespace edit_rig;

struct Growing {
  int target;
  tk::EntryList list;
  explicit Growing(int n) : target(n) {
    list.Count = 3;
    list.Text = [](int i) { return "entry " + std::to_string(i); };
    list.Work = [this] {
      list.Count = std::min(target, list.Count + 7);
      return list.Count < target;
    };
  }
};

TEST(EntryList, EntriesArrivingWhileShownFillTheRowsAndWidenTheNumbers) {
  Rig r;
  Growing g(1000);
  // The keys come once the work is done: each look for a key while it runs
  // is one tick of waiting here.
  r.in().Wait(1000).Ext(scan::kEnd).Key(13);
  EXPECT_TRUE(tk::SelectEntry(r.t, g.list));
  EXPECT_EQ(g.list.Count, 1000);
  EXPECT_EQ(g.list.Selected, 1000);
  EXPECT_FALSE(g.list.Stopped);
  const Shot& first = r.shots.at(0);  // all entries there: the first 22 shown
  EXPECT_EQ(first.rows[2].substr(0, 14), "1:    entry 1 ");
  EXPECT_EQ(first.rows[23].substr(0, 15), "22:   entry 22 ");
  EXPECT_EQ(first.rows[24], std::string(80, ' '));
  const Shot& end = r.shots.at(2);  // taken by the Enter after End (0 and its scan code)
  EXPECT_EQ(end.rows[23].substr(0, 17), "1000: entry 1000 ");
  EXPECT_EQ(end.attrs[23][0], 0x30);  // highlighted
  EXPECT_EQ(end.rows[2].substr(0, 16), "979:  entry 979 ");
}

TEST(EntryList, EscStopsTheWorkFirstAndThenCloses) {
  Rig r;
  Growing g(1000);
  r.in().TypeAhead().Key(27).TypeAhead(false).Ext(scan::kDown).Key(27);
  EXPECT_FALSE(tk::SelectEntry(r.t, g.list));
  EXPECT_TRUE(g.list.Stopped);
  EXPECT_LT(g.list.Count, 1000);
  EXPECT_GE(g.list.Count, 3);
  EXPECT_EQ(g.list.Selected, 2);
}

}  // namespace

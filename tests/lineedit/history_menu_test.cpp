// The history list behind F7: its items, keys and clicks, and the screen put back.
#include "toolkit/lineedit/history_menu.h"

#include <gtest/gtest.h>

#include "tests/lineedit/edit_rig.h"
#include "toolkit/output.h"

namespace {

using namespace edit_rig;

const std::string kTitleQuit =
    "Select an entry [\x18,\x19,PGUP,PGDN,HOME,END] + press <CR> [<ESC>=quit]";

// The shot of the menu's first key: the field's keys before F7 give one shot
// each, F7 two.
const Shot& MenuShot(const Rig& r, size_t keysBefore) {
  return r.shots.at(keysBefore + 2);
}

std::string Label(const Shot& s, int row, int len = 8) {
  return s.rows[row].substr(0, len);
}

TEST(HistoryMenu, RepeatsAreListedOnceAndTheNewestIsHighlighted) {
  Rig r;
  r.Add("AA");
  r.Add("AA", InputKind::Digits);  // not on offer to a Printable field
  r.Add("BB");
  r.Add("AA");  // equal to an entry that is not its neighbour: listed
  r.Add("CC", InputKind::Search);
  r.in().Ext(scan::kF7).Key(13).Key(13);
  EXPECT_EQ(r.Edit(5, 6, 20, InputKind::Printable), "AA");
  const Shot& s = MenuShot(r, 0);
  EXPECT_EQ(s.rows[1].substr(0, 66), kTitleQuit);
  EXPECT_EQ(Label(s, 2), "1:   AA ");
  EXPECT_EQ(Label(s, 3), "2:   BB ");
  EXPECT_EQ(Label(s, 4), "3:   AA ");
  EXPECT_EQ(s.rows[5], std::string(80, ' '));
  EXPECT_EQ(s.attrs[4][0], 0x30);  // highlighted
  EXPECT_EQ(s.attrs[3][0], 11);
  EXPECT_EQ(s.shape, 0x2020);  // the cursor hidden
}

TEST(HistoryMenu, ThreeEntriesTheSecondARepeatGiveTwoItems) {
  Rig h;
  h.Add("AA");
  h.Add("XX");
  h.Add("BB");
  // Equal neighbours come only from a file: turn "XX" into a second "AA".
  auto& m = h.t.History.Image;
  m[tk::kHistoryPoolAt + 4] = 'A';
  m[tk::kHistoryPoolAt + 5] = 'A';
  h.in().Ext(scan::kF7).Key(13).Key(13);
  EXPECT_EQ(h.Edit(1, 6, 20, InputKind::Printable), "BB");
  const Shot& s = MenuShot(h, 0);
  EXPECT_EQ(Label(s, 2), "1:   AA ");
  EXPECT_EQ(Label(s, 3), "2:   BB ");
  EXPECT_EQ(Label(s, 4), std::string(8, ' '));
  EXPECT_EQ(s.attrs[3][0], 0x30);
}

TEST(HistoryMenu, ATypedLineIsTheLastItemAndComesBack) {
  Rig r;
  r.Add("AA");
  r.Add("BB");
  r.in().Keys("zz").Ext(scan::kF7).Key(13).Key(13);
  EXPECT_EQ(r.Edit(1, 6, 20, InputKind::Printable), "ZZ");
  const Shot& s = MenuShot(r, 2);
  EXPECT_EQ(Label(s, 4), "3:   ZZ ");
  EXPECT_EQ(s.attrs[4][0], 0x30);
  Rig u;  // Up to an older entry, then the list highlights that entry
  u.Add("AA");
  u.Add("BB");
  u.in().Keys("zz").Ext(scan::kUp).Ext(scan::kUp).Ext(scan::kF7).Ext(scan::kDown).Key(13).Key(13);
  EXPECT_EQ(u.Edit(1, 6, 20, InputKind::Printable), "BB");
  EXPECT_EQ(MenuShot(u, 6).attrs[2][0], 0x30);
}

TEST(HistoryMenu, ThirtyItemsPgUpKeepsTheHighlightedItem) {
  Rig r;
  for (int i = 1; i <= 30; ++i) r.Add("E" + std::to_string(i));
  r.in().Ext(scan::kF7).Ext(scan::kPgUp).Key(13).Key(13);
  EXPECT_EQ(r.Edit(1, 6, 20, InputKind::Printable), "E9");
  const Shot& before = MenuShot(r, 0);
  EXPECT_EQ(Label(before, 2), "9:   E9 ");
  EXPECT_EQ(Label(before, 23), "30:  E30");
  EXPECT_EQ(before.attrs[23][0], 0x30);
  const Shot& after = r.shots.at(4);  // after PgUp's 0 and scan code
  EXPECT_EQ(Label(after, 2), "1:   E1 ");
  EXPECT_EQ(Label(after, 23), "22:  E22");
  EXPECT_EQ(after.attrs[10][0], 0x30);
  EXPECT_EQ(Label(after, 10), "9:   E9 ");
}

TEST(HistoryMenu, KeysMoveTheHighlight) {
  struct Case {
    std::vector<uint8_t> moves;
    const char* picked;
  } cases[] = {
      {{scan::kHome}, "E1"},
      {{scan::kHome, scan::kEnd}, "E30"},
      {{scan::kUp, scan::kUp}, "E28"},
      {{scan::kHome, scan::kUp, scan::kDown}, "E2"},
      {{scan::kHome, scan::kPgDn}, "E9"},
      {{scan::kHome, scan::kPgDn, scan::kPgDn}, "E30"},
      {{scan::kPgUp, scan::kPgUp}, "E1"},
      {{scan::kHome, scan::kEnd, scan::kDown}, "E30"},
  };
  for (const Case& c : cases) {
    Rig r;
    for (int i = 1; i <= 30; ++i) r.Add("E" + std::to_string(i));
    r.in().Ext(scan::kF7);
    for (uint8_t m : c.moves) r.in().Ext(m);
    r.in().Keys("x").Key(13).Key(13);  // a letter in the menu does nothing
    EXPECT_EQ(r.Edit(1, 6, 20, InputKind::Printable), c.picked);
  }
}

TEST(HistoryMenu, Clicks) {
  struct Case {
    const char* what;
    int col, row;
    bool accepts;        // the click closes the menu
    const char* result;  // the line taken, after one more Enter when it did not
  } cases[] = {
      {"<CR> of the title", 51, 1, true, "E30"},
      {"the up arrow of the title", 18, 1, false, "E29"},
      {"an item's text", 6, 3, true, "E10"},
      {"right of an item's text", 9, 3, false, "E30"},
      {"below the list (the last is shown: PgDn stays)", 1, 24, false, "E30"},
  };
  for (const Case& c : cases) {
    Rig r;
    for (int i = 1; i <= 30; ++i) r.Add("E" + std::to_string(i));
    r.in().Ext(scan::kF7).Click(c.col, c.row);
    if (!c.accepts) r.in().Key(13);
    r.in().Key(13);
    EXPECT_EQ(r.Edit(1, 6, 20, InputKind::Printable), c.result) << c.what;
  }
  Rig r;  // below a short list: PgDn selects the last item
  r.Add("A");
  r.Add("B");
  r.in().Ext(scan::kF7).Ext(scan::kHome).Click(10, 12).Key(13).Key(13);
  EXPECT_EQ(r.Edit(1, 6, 20, InputKind::Printable), "B");
}

TEST(HistoryMenu, EscWithTheFlagAtZeroPutsTheScreenBack) {
  Rig r;
  r.Add("AA");
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; col += 7) r.m.pc().PokeCell(col, row, 'a' + row, row);
  r.in().Keys("q").Ext(scan::kF7).Key(27);
  uint8_t flag = 0;
  EXPECT_EQ(r.Edit(30, 6, 20, InputKind::Printable, flag), "");
  EXPECT_EQ(flag, 1);
  const Shot& before = r.shots.at(1);  // the field with "Q" before F7
  const Shot& menu = MenuShot(r, 1);
  EXPECT_EQ(menu.rows[1].substr(0, 66), kTitleQuit);
  // After the menu the screen is as it was; the call then ended in the
  // prompt colour, which changes the field's row only.
  for (int row = 1; row <= 25; ++row) {
    if (row == 6) continue;
    EXPECT_EQ(r.m.Row(row), before.rows[row]) << row;
    EXPECT_EQ(r.m.AttrRow(row), before.attrs[row]) << row;
  }
}

TEST(HistoryMenu, EscWithTheFlagSetLeavesTheProgram) {
  Rig r;
  r.Add("AA");
  r.in().Ext(scan::kF7).Key(27);
  uint8_t flag = 1;
  int status = -1;
  try {
    r.Edit(1, 6, 20, InputKind::Printable, flag);
  } catch (const pc::ProgramEnd& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.shots.at(2).rows[1].substr(0, 73),
            "Select an entry [\x18,\x19,PGUP,PGDN,HOME,END] + press <CR> [<ESC>=back to DOS]");
  EXPECT_EQ(r.m.Row(1), std::string(80, ' '));
}

TEST(HistoryMenu, RefusedWithABeep) {
  struct Case {
    const char* what;
    const char* typed;
    void (*set)(Rig&);
  } cases[] = {
      // An empty field sets nothing aside, so nothing at all is on offer.
      {"nothing on offer", "", [](Rig& r) { r.Add("12", InputKind::Digits); }},
      {"no direct screen", "zz", [](Rig& r) { r.t.settings.DirectScreen = false; }},
      {"too little heap", "zz",
       [](Rig& r) { r.m.pc().heap.set_capacity(r.m.pc().heap.used() + 100); }},
      {"screen memory elsewhere", "zz", [](Rig& r) { r.t.settings.NormalCursor = 0x0A0B; }},
  };
  for (const Case& c : cases) {
    Rig r;
    c.set(r);
    r.m.pc().PokeCell(40, 20, 'Q', 0x17);
    r.in().Keys(c.typed).Ext(scan::kF7).Keys("y").Key(13);
    EXPECT_EQ(r.Edit(10, 6, 20, InputKind::Printable), tk::UpperCase(c.typed) + "Y") << c.what;
    EXPECT_EQ(r.Beeps(), 1u) << c.what;
    EXPECT_EQ(r.m.Char(40, 20), 'Q') << c.what;
    EXPECT_EQ(r.m.Attr(40, 20), 0x17) << c.what;
  }
}

}  // namespace

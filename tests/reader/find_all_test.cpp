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
  EXPECT_EQ(Item(s, 5), "4:   south:7: " + std::string(48, '.') + "harbour far right");
  EXPECT_EQ(Item(s, 6), "");
  EXPECT_EQ(s.Attr(1, 2), 0x30);  // item 1 highlighted
}

struct Search {
  const char* text;
  std::vector<std::string> items;  // the list's rows from row 2
};

TEST(FindAll, TableOfSearches) {
  const std::vector<Search> searches = {
      // case folded; a line with two hits is one item
      {"HARB",
       {"1:   north:3: the Harbour at dawn", "2:   north:30: harbour and HARBOUR on one line",
        "3:   south:5: by number: HARBOUR",
        "4:   south:7: " + std::string(48, '.') + "harbour far right", "5:   east:2: harb our"}},
      // a link's text is found, its name never
      {"to the sea", {"1:   south:1: a link to the sea is no hit"}},
      {"LNK", {}},
      // the current article's own lines too, whatever its view
      {"menu 2",
       {"1:   index:2: menu 2", "2:   index:20: menu 20", "3:   index:21: menu 21",
        "4:   index:22: menu 22", "5:   index:23: menu 23", "6:   index:24: menu 24",
        "7:   index:25: menu 25", "8:   index:26: menu 26", "9:   index:27: menu 27",
        "10:  index:28: menu 28", "11:  index:29: menu 29"}},
      {"first", {"1:   index:1: Read the north first"}},
  };
  for (const Search& c : searches) {
    PromptMachine m;
    m.WriteMagazine(Harbour());
    m.Ext(scan::kRight).Ext(scan::kRight);  // the index's first hits lie left of the view
    FindAll(m, c.text);
    const size_t list = m.Mark();
    if (!c.items.empty()) m.Key(kEsc);
    EXPECT_EQ(m.End(), 0) << c.text;
    const Snapshot& s = m.At(list);
    for (size_t i = 0; i < c.items.size(); ++i)
      EXPECT_EQ(Item(s, static_cast<int>(i) + 2), c.items[i]) << c.text;
    if (c.items.empty()) {
      // No hit: the find prompt's message, and the article as it was.
      const auto shown = m.PausesOf(2000);
      ASSERT_EQ(shown.size(), 1u) << c.text;
      EXPECT_EQ(Item(shown[0].screen, 3), std::string("String ") + c.text + " not found");
      EXPECT_EQ(s.Row(2).substr(0, 10), "orth first");
      EXPECT_EQ(s.LeftColumn(), 11);
    } else {
      EXPECT_EQ(Item(s, static_cast<int>(c.items.size()) + 2), "") << c.text;
      EXPECT_TRUE(m.PausesOf(2000).empty());
    }
  }
}

TEST(FindAll, MarkupOffInTheOpenArticleSearchesTheVisibleTextAllTheSame) {
  PromptMachine m;
  m.WriteMagazine(Harbour());
  m.Key(6);  // ^F: the index's raw text
  FindAll(m, "LNK");
  FindAll(m, "to the sea");
  const size_t list = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.PausesOf(2000).size(), 1u);  // "LNK": not found
  EXPECT_EQ(Item(m.At(list), 2), "1:   south:1: a link to the sea is no hit");
}

TEST(FindAll, EnterShowsTheHitAsTheFindPromptDoesAndEscGoesBack) {
  PromptMachine m;
  m.WriteMagazine(Harbour());
  m.Ext(scan::kDown).Ext(scan::kDown).Ext(scan::kRight);  // the view the search begins from
  const size_t before = m.Mark();
  FindAll(m, "harbour");
  m.Ext(scan::kDown).Ext(scan::kDown).Ext(scan::kDown).Key(kEnter);  // item 4: south line 7
  const size_t jumped = m.Mark();
  m.Key(kCtrlR);  // the next hit in that article: none below, so from its line 1
  const size_t next = m.Mark();
  m.Key(kEsc);
  const size_t back = m.Mark();
  EXPECT_EQ(m.End(), 0);
  const Snapshot& j = m.At(jumped);
  EXPECT_EQ(j.TopLine(), 7);
  EXPECT_EQ(j.LeftColumn(), 101);
  EXPECT_EQ(Item(j, 2), "harbour far right");
  EXPECT_EQ(j.Row(1).substr(0, 80), m.At(jumped).Row(1));
  EXPECT_EQ(m.At(next).TopLine(), 5);
  EXPECT_EQ(m.At(next).LeftColumn(), 12);
  EXPECT_EQ(Item(m.At(next), 2), "HARBOUR");
  const Snapshot& b = m.At(back);  // the index as the search found it
  EXPECT_EQ(b.TopLine(), 3);
  EXPECT_EQ(b.LeftColumn(), 6);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(b.Row(row), m.At(before).Row(row)) << row;
}

TEST(FindAll, EscInTheListLeavesTheArticleAsItWas) {
  PromptMachine m;
  m.WriteMagazine(Harbour());
  m.Ext(scan::kDown);
  const size_t before = m.Mark();
  FindAll(m, "harbour");
  m.Ext(scan::kDown).Key(kEsc);
  const size_t after = m.Mark();
  EXPECT_EQ(m.End(), 0);
  for (int row = 1; row <= 25; ++row) {
    if (row == 25) continue;  // the clock's field
    EXPECT_EQ(m.At(after).Row(row), m.At(before).Row(row)) << row;
  }
}

TEST(FindAll, TheSameTextAgainReopensTheListAtTheItemLastTaken) {
  PromptMachine m;
  m.WriteMagazine(Harbour());
  FindAll(m, "harbour");
  m.Ext(scan::kDown).Ext(scan::kDown).Key(kEnter);  // item 3
  m.Key(kEsc);                                      // back to the index
  FindAll(m, "HARBOUR");                            // the prompt gives upper case anyway
  const size_t again = m.Mark();
  m.Key(kEsc);
  FindAll(m, "harb");  // another text: searched, item 1
  const size_t other = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.At(again).Attr(1, 4), 0x30);
  EXPECT_EQ(m.At(again).Attr(1, 2), 11);
  EXPECT_EQ(Item(m.At(again), 4), "3:   south:5: by number: HARBOUR");
  EXPECT_EQ(m.At(other).Attr(1, 2), 0x30);
  EXPECT_EQ(Item(m.At(other), 6), "5:   east:2: harb our");
}

// 30 articles of one hit each: more than a screenful.
std::string Thirty() {
  std::string all = Article("index", {"the index"});
  for (int i = 1; i <= 30; ++i)
    all += Article("a" + std::to_string(i), {"x", "y", "the kelp " + std::to_string(i)});
  return all;
}

TEST(FindAll, KeysAndClicksOfTheList) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> clicks;  // column, row
    std::vector<uint8_t> scans;
    bool enter;         // Enter after the moves
    const char* shown;  // the article's row 2 afterwards, or "" when the list was left
  } cases[] = {
      {"End", {}, {scan::kEnd}, true, "kelp 30"},
      {"PgDn", {}, {scan::kPgDn}, true, "kelp 9"},
      {"PgDn twice", {}, {scan::kPgDn, scan::kPgDn}, true, "kelp 30"},
      {"End, Home", {}, {scan::kEnd, scan::kHome}, true, "kelp 1"},
      {"Down, Down, Up", {}, {scan::kDown, scan::kDown, scan::kUp}, true, "kelp 2"},
      {"a click on an item's text", {{8, 5}}, {}, false, "kelp 4"},
      {"a click right of an item's text does nothing", {{79, 5}}, {}, true, "kelp 1"},
      {"a click on the title's down arrow", {{20, 1}}, {}, true, "kelp 2"},
      {"a click on the title's END", {{38, 1}}, {}, true, "kelp 30"},
      {"a click on the title's <CR>", {{51, 1}}, {}, false, "kelp 1"},
      {"a click below the list pages down", {{5, 24}}, {}, true, "kelp 9"},
      {"a click on <ESC>=quit", {{60, 1}}, {}, false, ""},
      {"the right button",
       {{
           30,
           10,
       }},
       {},
       false,
       ""},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Thirty());
    FindAll(m, "kelp");
    for (auto [column, row] : c.clicks)
      m.Click(column, row, std::string(c.what) == "the right button" ? 1 : 0);
    for (uint8_t sc : c.scans) m.Ext(sc);
    if (c.enter) m.Key(kEnter);
    const size_t after = m.Mark();
    EXPECT_EQ(m.End(), 0) << c.what;
    const Snapshot& s = m.At(after);
    if (*c.shown) {
      EXPECT_EQ(Item(s, 2), c.shown) << c.what;
      EXPECT_EQ(s.TopLine(), 3) << c.what;
      EXPECT_EQ(s.LeftColumn(), 5) << c.what;  // the hit in screen column 1
    } else {
      EXPECT_EQ(Item(s, 2), "the index") << c.what;
    }
  }
}

// Articles enough for a search of several steps.
std::string Forest() {
  std::string all = Article("index", {"the index"});
  const std::string filler(100, '-');
  for (int i = 1; i <= 300; ++i) {
    std::vector<std::string> lines(20, filler);
    lines[4] = "a kelp forest " + std::to_string(i);
    all += Article("k" + std::to_string(i), lines);
  }
  return all;
}

TEST(FindAll, KeysTypedWhileTheSearchRunsGoToTheList) {
  PromptMachine m;
  m.WriteMagazine(Forest());
  FindAll(m, "kelp");
  m.host().TypeAhead().Ext(scan::kDown).Ext(scan::kDown).TypeAhead(false);
  m.host().Wait(10);  // the search is done before the next key
  m.Ext(scan::kEnd);
  m.Key(kEnter);
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.host().screens;
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s[9].Attr(1, 4), 0x30);                              // item 3 highlighted when End came
  EXPECT_EQ(Item(s[10], 23), "300: k300:5: a kelp forest 300");  // the whole list
  EXPECT_EQ(Item(s[11], 2), "kelp forest 300");
}

// Esc typed while the search runs.
TEST(FindAll, EscDuringALongSearchListsTheHitsFoundSoFar) {
  const std::string all = Forest();
  PromptMachine m;
  m.WriteMagazine(all);
  FindAll(m, "kelp");                               // screens 0 to 6
  m.host().TypeAhead().Key(kEsc).TypeAhead(false);  // arrives while the search runs: screen 7
  m.Ext(scan::kEnd).Key(kEnter);                    // screens 8 and 9, then Alt-D's
  EXPECT_EQ(m.End(), 0);
  const std::vector<Snapshot>& s = m.host().screens;
  ASSERT_EQ(s.size(), 11u);
  const std::string progress = Item(s[7], 3);
  ASSERT_EQ(progress.substr(0, 9), "Searched ") << progress;
  const int searched = std::stoi(progress.substr(9));
  EXPECT_EQ(progress, "Searched " + std::to_string(searched) + " of 301 articles [<ESC>=stop]");
  EXPECT_GT(searched, 1);
  EXPECT_LT(searched, 301);
  const int found = searched - 1;  // every article but the index holds one
  EXPECT_EQ(Item(s[8], 2), "1:   k1:5: a kelp forest 1");
  const std::string n = std::to_string(found);
  EXPECT_EQ(Item(s[9], 23),
            n + ":" + std::string(4 - n.size(), ' ') + "k" + n + ":5: a kelp forest " + n);
  EXPECT_EQ(Item(s[9], 24), "");  // nothing more came
  EXPECT_EQ(Item(s[10], 2), "kelp forest " + n);
  EXPECT_EQ(s[10].TopLine(), 5);
}

}  // namespace
}  // namespace korvu

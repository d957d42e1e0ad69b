// ^Q L on the whole reader: a name that only one article has opens it at once
// (in any letter case), a part of a name or an empty field gives the list of
// the articles with their first lines, no match shows a message, and Esc
// closes the prompt and the list without leaving the article.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

constexpr uint8_t kCtrlQ = 17, kEsc = 27;

// Each article's first text line names it, so the screen tells which is open.
std::string Magazine() {
  const std::string box = "\xC9\xCD\xCD\xCD\xCD\xBB";  // a frame's top edge
  return Article("index", Numbered("index line", 40)) +
         Article("Alpha", {"", "", "  Alpha's first words  ", "alpha 2"}) +
         Article("alphabet", {"", box, "\xBA  From A to Z \xBA", "alphabet 2"}) +
         Article("Gamma", {"", Link("index", "Back home") + " and gamma", "gamma 2"}) +
         Article("dup", {"", "the first dup"}) + Article("DUP", {"", "the second dup"});
}

// The text of the first article row of a screen, without trailing blanks.
std::string FirstRow(const Snapshot& s) {
  std::string row = s.Row(2);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

std::string Trim(std::string s) {
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(GoToArticle, ANameOnlyOneArticleHasOpensItAtOnce) {
  struct Case {
    const char* name;
    std::string typed;
    std::string shown;  // row 2 of the article opened
  };
  const std::vector<Case> cases = {
      {"as written", "Gamma", "gamma 2"},
      {"in another case", "gAMMA", "gamma 2"},
      {"equal to one name and part of another", "ALPHA", "Alpha's first words"},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Magazine());
    m.Ext(pc::scan::kDown).Ext(pc::scan::kDown);  // the index at line 3
    m.Key(kCtrlQ).Key('l').Keys(c.typed).Key('\r');
    const size_t opened = m.Mark();
    m.Key(kEsc);  // back along the trail
    const size_t back = m.Mark();
    m.Key(kEsc);  // out of the index: the end
    EXPECT_EQ(m.Run(), 0) << c.name;
    EXPECT_TRUE(m.host().ScriptDone()) << c.name;
    const std::string& expected = c.shown;
    const Snapshot& s = m.At(opened);
    EXPECT_EQ(s.TopLine(), 1) << c.name;
    bool seen = false;
    for (int row = 2; row <= 6; ++row) seen |= Contains(s.Row(row), expected);
    EXPECT_TRUE(seen) << c.name << ": " << s.Row(3);
    EXPECT_EQ(m.At(back).TopLine(), 3) << c.name;
    EXPECT_EQ(FirstRow(m.At(back)), "index line 3") << c.name;
  }
}

TEST(GoToArticle, PromptOnRowThreeLikeTheFindPrompt) {
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Key(kCtrlQ).Key('L');
  const size_t prompt = m.Mark();
  m.Keys("Ab");
  const size_t typed = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.End(), 0);
  const Snapshot& p = m.At(prompt);
  EXPECT_EQ(p.Row(2), std::string(80, ' '));
  EXPECT_EQ(p.Row(3).substr(0, 14), "Article name? ");
  EXPECT_EQ(Trim(p.Row(4)),
            "[Delete character to the left: Backspace (\x1b) cancel: ESC, accept: <CR>]");
  EXPECT_EQ(p.Row(25).substr(25, 8), std::string(8, ' '));  // the clock's field blank
  // Kind AnyByte: the letters keep their case, from column 15.
  EXPECT_EQ(m.At(typed).Row(3).substr(14, 2), "Ab");
}

TEST(GoToArticle, ANameTypedBeforeIsRecalledAsTyped) {
  // Names keep their case in the history, and a search's upper-cased line
  // is not among the names.
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Find("line 5");
  m.Key(kCtrlQ).Key('l').Keys("Gamma").Key('\r');
  m.Key(kEsc);
  m.Key(kCtrlQ).Key('l').Ext(pc::scan::kUp);
  const size_t recalled = m.Mark();
  m.Ext(pc::scan::kUp);
  const size_t older = m.Mark();
  m.Key('\r');
  const size_t opened = m.Mark();
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.At(recalled).Row(3).substr(14, 6), "Gamma ");
  EXPECT_EQ(m.At(older).Row(3).substr(14, 6), "Gamma ");
  EXPECT_TRUE(Contains(m.At(opened).Row(4), "gamma 2"));
}

TEST(GoToArticle, EscClosesThePromptAndTheArticleStays) {
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Ext(pc::scan::kDown).Ext(pc::scan::kRight);
  m.Key(kCtrlQ).Key(12).Keys("Gam").Key(kEsc);  // ^L after ^Q too
  const size_t after = m.Mark();
  m.Key(kEsc);  // one Esc ends: still the index, level 1
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  const Snapshot& s = m.At(after);
  EXPECT_EQ(s.TopLine(), 2);
  EXPECT_EQ(s.LeftColumn(), 6);
  EXPECT_EQ(Trim(s.Row(2)), " line 2");  // repainted as it was
}

TEST(GoToArticle, PartOfANameListsTheMatchesWithTheirFirstLines) {
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Key(kCtrlQ).Key('l').Keys("pH").Key('\r');
  const size_t list = m.Mark();
  m.Ext(pc::scan::kDown).Key('\r');
  const size_t opened = m.Mark();
  m.Key(kEsc);
  const size_t back = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  const Snapshot& l = m.At(list);
  EXPECT_EQ(Trim(l.Row(1)),
            "Select an entry [\x18,\x19,PGUP,PGDN,HOME,END] + press <CR> [<ESC>=quit]");
  // A frame's edge is passed over for the first line that holds words, shown
  // without the frame around it.
  EXPECT_EQ(Trim(l.Row(2)), "1:   Alpha     Alpha's first words");
  EXPECT_EQ(Trim(l.Row(3)), "2:   alphabet  From A to Z");
  EXPECT_EQ(Trim(l.Row(4)), "");
  EXPECT_EQ(Trim(m.At(opened).Row(4)), "\xBA  From A to Z \xBA");
  EXPECT_EQ(FirstRow(m.At(back)), "index line 1");
}

TEST(GoToArticle, AnEmptyFieldListsEveryArticleInFileOrder) {
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Key(kCtrlQ).Key('l').Key('\r');
  const size_t list = m.Mark();
  m.Ext(pc::scan::kEnd).Key('\r');
  const size_t opened = m.Mark();
  EXPECT_EQ(m.End(), 0);
  const Snapshot& l = m.At(list);
  const std::vector<std::string> rows = {
      "1:   index     index line 1",        "2:   Alpha     Alpha's first words",
      "3:   alphabet  From A to Z",
      "4:   Gamma     Back home and gamma",  // as shown: the link's codes are gone
      "5:   dup       the first dup",       "6:   DUP       the second dup",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Trim(l.Row(static_cast<int>(i) + 2)), rows[i]);
  EXPECT_EQ(Trim(m.At(opened).Row(3)), "the second dup");
}

TEST(GoToArticle, TwoNamesEqualButForCaseAreListed) {
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Key(kCtrlQ).Key('l').Keys("Dup").Key('\r');
  const size_t list = m.Mark();
  m.Key(kEsc);  // the list closes; the index is back as it was
  const size_t back = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  EXPECT_EQ(Trim(m.At(list).Row(2)), "1:   dup  the first dup");
  EXPECT_EQ(Trim(m.At(list).Row(3)), "2:   DUP  the second dup");
  const Snapshot& b = m.At(back);
  EXPECT_EQ(b.Row(1).substr(0, 7), " Line: ");
  EXPECT_EQ(FirstRow(b), "index line 1");
  EXPECT_TRUE(Contains(b.Row(25), "Toggle controls"));
}

TEST(GoToArticle, NoMatchSaysSoAsTheFindPromptDoes) {
  PromptMachine m;
  m.WriteMagazine(Magazine());
  m.Ext(pc::scan::kDown);
  m.Key(kCtrlQ).Key('l').Keys("zeta").Key('\r');
  const size_t after = m.Mark();
  m.Key(kEsc);
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  const auto pauses = m.PausesOf(2000);
  ASSERT_EQ(pauses.size(), 1u);
  const Snapshot& s = pauses[0].screen;
  EXPECT_EQ(Trim(s.Row(3)), "No article matches zeta");
  EXPECT_EQ(s.Attr(1, 3), 14 + 128);  // the alert colour, blinking, on black
  EXPECT_EQ(m.At(after).TopLine(), 2);
  EXPECT_EQ(FirstRow(m.At(after)), "index line 2");
}

TEST(GoToArticle, TheListIsDrawnAsItScrollsOnAThousandArticles) {
  // Only the rows shown read their first lines: the list opens at once on a
  // magazine of many articles, and the last page shows the last ones.
  std::string data = Article("index", {"home"});
  for (int i = 1; i <= 1000; ++i)
    data += Article("part " + std::to_string(i), {"", "text of part " + std::to_string(i)});
  PromptMachine m;
  m.WriteMagazine(data);
  m.Key(kCtrlQ).Key('l').Keys("part").Key('\r');
  const size_t list = m.Mark();
  m.Ext(pc::scan::kEnd);
  const size_t end = m.Mark();
  m.Key('\r');
  const size_t opened = m.Mark();
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(Trim(m.At(list).Row(2)), "1:    part 1     text of part 1");
  EXPECT_EQ(Trim(m.At(end).Row(23)), "1000: part 1000  text of part 1000");
  EXPECT_EQ(Trim(m.At(opened).Row(3)), "text of part 1000");
}

}  // namespace
}  // namespace korvu

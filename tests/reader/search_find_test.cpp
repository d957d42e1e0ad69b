// The find prompt on the whole reader: where a search starts and ends, the
// columns of a hit with markup on and off, ^R, and the "not found" message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

// The top line and left column of the article view, as read from a snapshot.
struct View {
  int top, left;
  bool operator==(const View&) const = default;
};

std::ostream& operator<<(std::ostream& o, const View& v) {
  return o << "(" << v.top << "," << v.left << ")";
}

View ViewOf(const Snapshot& s) {
  return {s.TopLine(), s.LeftColumn()};
}

std::string Index(const std::vector<std::string>& lines) {
  return Article("index", lines);
}

TEST(SearchFind, RepeatMovesOnAndComesRoundThroughLineOne) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<View> hits;  // after the search and each ^R
  };
  const std::vector<Case> cases = {
      {"AAA alone", {"AAA", "x"}, {{1, 2}, {1, 1}, {1, 2}}},
      {"AAA and one further down", {"AAA", "x", "y", "zaaz"}, {{1, 2}, {4, 2}, {1, 1}, {1, 2}}},
      {"overlapping occurrences", {"-", "aaaa"}, {{2, 1}, {2, 2}, {2, 3}, {2, 1}}},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Index(c.lines));
    // Snapshot indices are taken after each step so that every hit's view can be read back after
    // End.
    std::vector<size_t> marks;
    m.Find("aa");
    marks.push_back(m.Mark());
    for (size_t i = 1; i < c.hits.size(); ++i) {
      m.Repeat();
      marks.push_back(m.Mark());
    }
    EXPECT_EQ(m.End(), 0) << c.name;
    for (size_t i = 0; i < c.hits.size(); ++i)
      EXPECT_EQ(ViewOf(m.At(marks[i])), c.hits[i]) << c.name << " #" << i;
    // No 2000-unit pause means the "not found" message never appeared.
    EXPECT_TRUE(m.PausesOf(2000).empty()) << c.name;
  }
}

TEST(SearchFind, OccurrenceLeftOfTheViewIsFoundByTheSecondPass) {
  PromptMachine m;
  m.WriteMagazine(Index({"ab key " + std::string(100, 'x'), "other"}));
  m.Ext(pc::scan::kRight);  // column 6: the only "key" lies left of the view
  m.Find("key");
  const size_t found = m.Mark();
  m.Repeat();  // the only occurrence is the hit itself: found again, no message
  EXPECT_EQ(m.End(), 0);
  // The hit puts "key" at the left column, 4, even though the view started right of it.
  EXPECT_EQ(ViewOf(m.At(found)), (View{1, 4}));
  EXPECT_EQ(ViewOf(m.last()), (View{1, 4}));
  EXPECT_EQ(m.last().Row(2).substr(0, 4), "key ");
  EXPECT_TRUE(m.PausesOf(2000).empty());
}

TEST(SearchFind, NotFoundShowsTheMessageForTwoSecondsAndKeepsTheView) {
  PromptMachine m;
  m.WriteMagazine(Index(Numbered("line", 40)));
  m.Ext(pc::scan::kDown).Ext(pc::scan::kDown).Ext(pc::scan::kRight);
  // Key 17 followed by 'f' opens the find prompt without typing anything, so the prompt screen can
  // be captured.
  m.Key(17).Key('f');
  const size_t prompt = m.Mark();
  m.Keys("zq").Key('\r');
  EXPECT_EQ(m.End(), 0);

  const Snapshot& p = m.At(prompt);
  EXPECT_EQ(p.Row(2), std::string(80, ' '));
  EXPECT_EQ(p.Row(3).substr(0, 11), "Find what? ");
  EXPECT_EQ(p.Row(4), "[Delete character to the left: Backspace (\x1b) cancel: ^J, accept: <CR>]" +
                          std::string(10, ' '));
  for (int row : {5, 6}) EXPECT_EQ(p.Row(row), std::string(80, ' ')) << row;

  const auto pauses = m.PausesOf(2000);
  ASSERT_EQ(pauses.size(), 1u);
  const Snapshot& s = pauses[0].screen;
  // The message shows the search text upper-cased.
  EXPECT_EQ(s.Row(3), "String ZQ not found" + std::string(61, ' '));
  EXPECT_EQ(s.Attr(1, 3), 0x8E);  // yellow, blinking, on black
  EXPECT_EQ(s.Attr(19, 3), 0x8E);
  EXPECT_EQ(s.Row(4), std::string(80, ' '));
  EXPECT_EQ(s.Row(5), std::string(80, ' '));
  EXPECT_EQ(ViewOf(m.last()), (View{3, 6}));
  EXPECT_EQ(m.last().Row(2).substr(0, 2), "3 ");  // "line 3" from column 6
}

TEST(SearchFind, EmptyTextOrRepeatBeforeAnySearchDoesNothing) {
  PromptMachine m;
  m.WriteMagazine(Index(Numbered("line", 40)));
  m.Ext(pc::scan::kDown);
  m.Repeat();                             // nothing to repeat
  m.Find("");                             // accepted empty
  m.Key(17).Key('f').Keys("ab").Key(10);  // ^J cancels
  m.Repeat();                             // the cancelled prompt left the text empty
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(ViewOf(m.last()), (View{2, 1}));
  EXPECT_TRUE(m.PausesOf(2000).empty());
}

TEST(SearchFind, ColumnsCountVisibleTextWithMarkupAndBytesWithout) {
  struct Case {
    const char* name;
    bool markup;
    std::string text;
    View view;  // (1,1) and the message when not found
  };
  const std::vector<Case> cases = {
      {"visible text", true, "key", {2, 15}},
      {"raw bytes", false, "key", {2, 29}},
      {"a link name is not text", true, "intro", {1, 1}},
      {"a link name is bytes", false, "lnkintro", {2, 4}},
      {"a character by number", true, "abc", {3, 2}},
      {"its code is not", false, "abc", {1, 1}},
      {"its code is bytes", false, "asc065b", {3, 3}},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(
        Index({"start", "ab" + Link("intro", "see here") + " cd key", "x" + kM + "ASC065bc"}));
    // With markup off, reached here by key 6, columns count raw bytes and link names and codes
    // become searchable text.
    if (!c.markup) m.Key(6);
    m.Find(c.text);
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(ViewOf(m.last()), c.view) << c.name;
    const bool missing = c.view == View{1, 1};
    EXPECT_EQ(m.PausesOf(2000).size(), missing ? 1u : 0u) << c.name;
  }
}

TEST(SearchFind, LowerCaseLinkCodeIsALinkForTheSearch) {
  // Painted, 0xF8 'l' is a colour code and "nkname" shows; searched, the line
  // is upper-cased first, so it is a crosslink and its name is no text.
  const std::string magazine = Index({"start", kM + "lnkname" + kM + "shown"});
  for (auto [text, view] : {std::pair{"nkname", View{1, 1}}, {"shown", View{2, 1}}}) {
    PromptMachine m;
    m.WriteMagazine(magazine);
    m.Find(text);
    EXPECT_EQ(m.End(), 0);
    EXPECT_EQ(ViewOf(m.last()), view) << text;
  }
}

TEST(SearchFind, LettersFrom0x80MatchOnlyInTheSameCase) {
  const std::string magazine = Index({"start", "caf\x90", "caf\x82", "\x80"});
  struct Case {
    std::string text;
    View view;
  };
  for (const Case& c : {Case{"caf\x82", {3, 1}}, {"CAF\x90", {2, 1}}, {"\x87", {1, 1}}}) {
    PromptMachine m;
    m.WriteMagazine(magazine);
    m.Find(c.text);
    EXPECT_EQ(m.End(), 0);
    EXPECT_EQ(ViewOf(m.last()), c.view) << c.text;
  }
}

TEST(SearchFind, FromTheLastLineTheSecondPassSearchesTheWholeArticle) {
  std::vector<std::string> lines = Numbered("row", 30);
  lines[9] = "needle here";
  PromptMachine m;
  m.WriteMagazine(Index(lines));
  m.GoTo("30");
  const size_t atEnd = m.Mark();
  m.Find("needle");
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(ViewOf(m.At(atEnd)), (View{30, 1}));
  EXPECT_EQ(ViewOf(m.last()), (View{10, 1}));
}

TEST(SearchFind, SearchTextIsKeptAcrossArticles) {
  const std::string magazine =
      Index({"see " + Link("other", "the other one"), "key in the index"}) +
      Article("other", {"first", "second key"});
  PromptMachine m;
  m.WriteMagazine(magazine);
  m.Find("key");
  const size_t inIndex = m.Mark();
  m.Ext(pc::scan::kHome);
  // Clicking the link on the index's first line opens "other", and ^R then reuses "key" there,
  // finding "second key" at column 8.
  m.Click(6, 2);  // the link, on line 1 of the index
  m.Repeat();
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(ViewOf(m.At(inIndex)), (View{2, 1}));
  EXPECT_EQ(m.last().Row(2).substr(0, 4), "key ");  // "second key" from column 8
  EXPECT_EQ(ViewOf(m.last()), (View{2, 8}));
}

}  // namespace
}  // namespace korvu

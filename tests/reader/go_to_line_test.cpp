// The go-to-line prompt on the whole reader: its row, the value rules and Esc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

TEST(GoToLine, ValueRules) {
  struct Case {
    const char* name;
    std::string typed;
    int top, left;
  };
  const std::vector<Case> cases = {
      {"empty keeps the view", "", 4, 6},
      {"a line", "12", 12, 1},
      {"0 is line 1", "0", 1, 1},
      {"seven digits on a shorter article: its last line", "9999999", 40, 1},
      {"an eighth digit is refused", "00000012", 1, 1},
      {"only digits are taken", "1x5", 15, 1},
      {"the last line", "40", 40, 1},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Article("index", Numbered("line", 40)));
    m.Ext(pc::scan::kDown).Ext(pc::scan::kDown).Ext(pc::scan::kDown).Ext(pc::scan::kRight);
    m.GoTo(c.typed);
    EXPECT_EQ(m.End(), 0) << c.name;
    EXPECT_EQ(m.last().TopLine(), c.top) << c.name;
    EXPECT_EQ(m.last().LeftColumn(), c.left) << c.name;
  }
}

TEST(GoToLine, PromptOnRowThreeWithTheClockFieldBlank) {
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 40)));
  // Ctrl-Q (key 17) then i opens the prompt; Mark keeps the index of the snapshot taken at that
  // moment, so the screen can be checked before and after typing.
  m.Key(17).Key('i');
  const size_t prompt = m.Mark();
  m.Keys("7");
  const size_t typed = m.Mark();
  m.Key('\r');
  EXPECT_EQ(m.End(), 0);
  const Snapshot& p = m.At(prompt);
  EXPECT_EQ(p.Row(2), std::string(80, ' '));
  EXPECT_EQ(p.Row(3).substr(0, 15), "Line to go to? ");
  EXPECT_EQ(p.Row(4), std::string(80, ' '));
  EXPECT_EQ(p.Row(25).substr(25, 8), std::string(8, ' '));
  EXPECT_EQ(p.Attr(26, 25), 0x30);
  EXPECT_EQ(m.At(typed).Row(3).substr(15, 1), "7");  // the field starts in column 16
  EXPECT_EQ(m.last().TopLine(), 7);
  EXPECT_EQ(m.last().Row(3).substr(0, 7), "line 8 ");  // repainted
}

TEST(GoToLine, EscLeavesTheArticle) {
  // At the index, leaving the article ends the program.
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 40)));
  m.Key(17).Key('i').Keys("12").Key(27);
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
}

TEST(GoToLine, EmptyArticleGoesToLineOne) {
  PromptMachine m;
  m.WriteMagazine(Article("index", {}));
  m.GoTo("5");
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.last().TopLine(), 1);
}

}  // namespace
}  // namespace korvu

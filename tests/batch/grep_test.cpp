// korvu --grep: the lines (the header line ends the name, so an article's
// first line is the empty rest of it) ^Q A lists, as NAME:LINE:TEXT, and the text given
// in UTF-8 matched as code page 437.
#include <gtest/gtest.h>

#include "tests/batch/batch_rig.h"
#include "tests/reader/prompt_machine.h"
#include "toolkit/platform/cp437.h"

namespace batch::testing {
namespace {

std::string Harbour() {
  return Article("index", {"Read " + Link("north", "the north") + " first", "caf\x82 Harbour"}) +
         Article("north", {"one", "the Harbour at dawn", "a link " + Link("harbour", "elsewhere"),
                           "by number: " + kM + "ASC072ARBOUR",
                           "\x07"
                           "bell harbour"}) +
         Article("caf\x82", {"harbour"});
}

TEST(BatchGrep, EveryLineAsNameLineAndVisibleText) {
  struct Case {
    std::string text;
    int status;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"harbour", 0,
       "index:3:caf\xC3\xA9 Harbour\nnorth:3:the Harbour at dawn\nnorth:5:by number: HARBOUR\n"
       "north:6:\xE2\x80\xA2"
       "bell harbour\ncaf\xC3\xA9:2:harbour\n"},
      {"caf\xC3\xA9", 0, "index:3:caf\xC3\xA9 Harbour\n"},  // UTF-8 é is 0x82
      {"CAF\xC3\x89", 1, ""},  // É is 0x90: letters from 0x80 up fold to nothing
      {"elsewhere", 0, "north:4:a link elsewhere\n"},
      {"LNK", 1, ""},
      {"\xE2\x82\xAC", 1, ""},  // the euro sign has no code page 437 form
  };
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Harbour());
  for (const Case& c : cases) {
    const Outcome o = rig.Run({"--grep", c.text, "MAG.DAT"});
    EXPECT_EQ(o.status, c.status) << c.text;
    EXPECT_EQ(o.out, c.out) << c.text;
    EXPECT_EQ(o.err, "") << c.text;
  }
}

// The same lines as the reader's list of hits.
TEST(BatchGrep, TheLinesOfTheReadersList) {
  korvu::testing::PromptMachine m;
  m.WriteMagazine(Harbour());
  m.Key(17).Key('a').Keys("harbour").Key(13);
  const size_t list = m.Mark();
  m.Key(27);
  EXPECT_EQ(m.End(), 0);
  BatchRig rig;
  rig.WriteFile("MAG.DAT", Harbour());
  const std::vector<std::string> lines = Lines(rig.Run({"--grep", "harbour", "MAG.DAT"}).out);
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string row = m.At(list).Row(static_cast<int>(i) + 2);
    const std::string where = lines[i].substr(0, lines[i].find(':', lines[i].find(':') + 1));
    EXPECT_NE(pc::Cp437ToUtf8(row).find(where + ": "), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace batch::testing

// korvu --check: every kind of finding at its line, and a clean file passing.
#include <gtest/gtest.h>

#include "tests/batch/batch_rig.h"

namespace batch::testing {
namespace {

// An index that links to each article, so that no article is unreachable.
std::string IndexTo(const std::vector<std::string>& names,
                    const std::vector<std::string>& more = {}) {
  std::vector<std::string> lines;
  for (const std::string& n : names) lines.push_back(Link(n, "to " + n));
  for (const std::string& l : more) lines.push_back(l);
  return Article("index", lines);
}

// The index links to a and a links back, so nothing is unreachable, nothing is printed and the
// status is 0.
TEST(BatchCheck, CleanFilePasses) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT",
                IndexTo({"a"}) + Article("a", {"back " + Link("index", "home"), "plain"}));
  const Outcome o = rig.Run({"--check", "MAG.DAT"});
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

// Each case builds one small MAG.DAT holding one fault, then checks the finding's text at its file
// line and the exit status.
TEST(BatchCheck, EachFindingAtItsLine) {
  // finding is sought as a substring of standard output, so its start is enough. status is 1 for
  // the cases with an error and 0 for those with warnings alone.
  struct Case {
    const char* what;
    std::string data;
    std::string finding;  // the start of the expected line
    int status;
  };
  // longName is one byte past the 250 the message names. Names holding the markup byte or a TAB
  // are printed as their code page 437 glyphs, ° and ○.
  const std::string longName(251, 'n');
  const std::vector<Case> cases = {
      {"missing target, nearest by case",
       IndexTo({"a", "Intro"}) + Article("a", {}) + Article("intro", {}),
       "MAG.DAT:3: article index: error: crosslink to \"Intro\": no article has this name; did you "
       "mean \"intro\"?",
       1},
      {"missing target, nearest by one character",
       IndexTo({"a", "chronicle"}) + Article("a", {}) + Article("chronicles", {}),
       "MAG.DAT:3: article index: error: crosslink to \"chronicle\": no article has this name; did "
       "you mean \"chronicles\"?",
       1},
      {"missing target, nothing near", IndexTo({"zzzz"}),
       "MAG.DAT:2: article index: error: crosslink to \"zzzz\": no article has this name\n", 1},
      {"link name to the end of its line", IndexTo({}, {"x", "see " + kM + "LNKintro"}),
       "MAG.DAT:3: article index: error: a crosslink name runs to the end of its line", 1},
      {"link text to the end of its line", IndexTo({}, {"see " + kM + "LNKindex" + kM + "home"}),
       "MAG.DAT:2: article index: error: crosslink to \"index\" has no end code on its line", 1},
      {"link inside a link", IndexTo({}, {kM + "LNKindex" + kM + "one " + Link("index", "two")}),
       "MAG.DAT:2: article index: error: crosslink to \"index\" is still open where the crosslink "
       "to \"index\" starts",
       1},
      {"link without text", IndexTo({}, {"x " + kM + "LNKindex" + kM + kM + "LKE y"}),
       "MAG.DAT:2: article index: error: crosslink to \"index\" has no text: nothing to click", 1},
      {"end code with no link open", IndexTo({}, {"", "plain " + kM + "LKE"}),
       "MAG.DAT:3: article index: error: an end code with no crosslink open", 1},
      {"line longer than 255", IndexTo({}, {"a", std::string(300, 'x')}),
       "MAG.DAT:3: article index: error: the line is longer than the 255 characters", 1},
      {"line made longer than 255 by a TAB", IndexTo({}, {std::string(250, 'x') + "\t"}),
       "MAG.DAT:2: article index: error: the line is longer than the 255 characters", 1},
      {"two articles of one name", IndexTo({"a"}) + Article("a", {}) + Article("a", {"lost"}),
       "MAG.DAT:4: article a: error: a second article of this name: crosslinks only reach the "
       "first, at line 3",
       1},
      {"a name with the markup byte", IndexTo({}) + Article("a" + kM + "b", {}),
       "MAG.DAT:2: article a°b: error: the name holds the markup byte", 1},
      {"a name too long to link", IndexTo({}) + Article(longName, {}),
       "MAG.DAT:2: article " + longName + ": error: the name is longer than the 250 characters", 1},
      {"a name with a TAB", IndexTo({}) + Article("a\tb", {}),
       "MAG.DAT:2: article a○b: error: the name holds a TAB", 1},
      {"Ctrl-Z before the end", IndexTo({}, {"one", "two\x1Athree"}),
       "MAG.DAT:3: article index: error: an end-of-file byte (Ctrl-Z): the 7 bytes after it are "
       "never "
       "read",
       1},
      {"no index", Article("a", {}) + Article("b", {}),
       "MAG.DAT:1: error: no article is named \"index\"", 1},
      {"a single header marker", IndexTo({}, {"one", "\xFE lost", "gone"}),
       "MAG.DAT:3: article index: error: a line with a single header marker ends the article here",
       1},
      {"a header marker past column 255",
       IndexTo({}, {std::string(260, ' ') + "\xFE"
                                            "a\xFE"}),
       "MAG.DAT:2: article index: error: a header marker past column 255 is not seen", 1},
      {"a header's second marker past column 255",
       IndexTo({}, {"\xFE" + std::string(260, 'n') + "\xFE"}),
       "MAG.DAT:2: article index: error: the header's second marker lies past column 255", 1},
      {"the line store overflows",
       Article("index", std::vector<std::string>(6700, std::string(99, 'x'))),
       "MAG.DAT:6621: article index: error: the article is larger than the reader's line store "
       "holds: the reader stops here, with 6620 lines loaded",
       1},
      {"text before the first header", "Magazine\r\n" + IndexTo({}),
       "MAG.DAT:1: warning: text before the first article header belongs to no article\n", 0},
      {"an article nothing reaches", IndexTo({"a"}) + Article("a", {}) + Article("b", {}),
       "MAG.DAT:4: article b: warning: no chain of crosslinks from \"index\" reaches this "
       "article\n",
       0},
      {"reached only through another",
       IndexTo({"a"}) + Article("a", {Link("b", "b")}) + Article("b", {}) + Article("c", {}),
       "MAG.DAT:6: article c: warning: no chain", 0},
      {"a lone markup byte at a line's end", IndexTo({}, {"x", "end" + kM}),
       "MAG.DAT:3: article index: warning: a lone markup byte at the end of the line", 0},
      {"text that looks like UTF-8", IndexTo({}, {"plain", "caf\xC3\xA9", "na\xC3\xAFve"}),
       "MAG.DAT:3: article index: warning: text that looks like UTF-8 (2 lines): the reader shows "
       "code page 437, \"├⌐\" where \"é\" was meant",
       0},
      {"a malformed character code", IndexTo({}, {"x" + kM + "ASC6 5"}),
       "MAG.DAT:2: article index: warning: character code \"ASC6 5\" is no number from 0 to 255: "
       "it "
       "shows character 0",
       0},
      {"line ends that are none", IndexTo({}, {"one\ntwo", "three"}),
       "MAG.DAT:2: article index: warning: 1 line end is no line end in this article, whose line "
       "ends the reader reads as CR LF",
       0},
      {"line ends evenly mixed",
       IndexTo({"b"}) + "\xFE"
                        "b\xFEx\ry\nz",
       "MAG.DAT:3: article b: warning: its first 40960 bytes hold as many lone CRs as lone LFs", 0},
      {"a TAB", IndexTo({}, {"a\tb\tc"}),
       "MAG.DAT:2: article index: warning: a TAB shows as 8 spaces wherever it stands, not up to "
       "the "
       "next tab stop (2 TABs)",
       0},
      {"text in front of a header marker",
       IndexTo({"b"}) + "tail \xFE"
                        "b\xFE\r\n",
       "MAG.DAT:3: article index: warning: the text in front of the header marker belongs to this "
       "article",
       0},
      {"a third header marker",
       IndexTo({"b"}) + "\xFE"
                        "b\xFE"
                        "x\xFE\r\n",
       "MAG.DAT:3: article b: warning: a third header marker on the header line shows as text", 0},
  };
  // Each case gets a fresh rig and folder, so one case's MAG.DAT never meets another's.
  for (const Case& c : cases) {
    BatchRig rig;
    rig.WriteFile("MAG.DAT", c.data);
    const Outcome o = rig.Run({"--check", "MAG.DAT"});
    // Other findings in the same output do not matter here; what labels a failure, and the output
    // is printed with it.
    EXPECT_NE(o.out.find(c.finding), std::string::npos) << c.what << "\n" << o.out;
    EXPECT_EQ(o.status, c.status) << c.what << "\n" << o.out;
    // Findings go to standard output only, errors included.
    EXPECT_EQ(o.err, "") << c.what;
  }
}

TEST(BatchCheck, FindingsInFileOrder) {
  BatchRig rig;
  rig.WriteFile("MAG.DAT", "head\r\n" + IndexTo({"nowhere"}, {"end" + kM}) + Article("b", {}));
  // Lines splits the output at newlines, one finding per line.
  const std::vector<std::string> lines = Lines(rig.Run({"--check", "MAG.DAT"}).out);
  ASSERT_EQ(lines.size(), 4u);
  // rfind at position 0 returns 0 only when the line starts with the prefix.
  EXPECT_EQ(lines[0].rfind("MAG.DAT:1: warning: text before", 0), 0u);
  EXPECT_EQ(lines[1].rfind("MAG.DAT:3: article index: error: crosslink to \"nowhere\"", 0), 0u);
  EXPECT_EQ(lines[2].rfind("MAG.DAT:4: article index: warning: a lone markup byte", 0), 0u);
  EXPECT_EQ(lines[3].rfind("MAG.DAT:5: article b: warning: no chain", 0), 0u);
}

}  // namespace
}  // namespace batch::testing

// --article NAME: taken out of the command line with its name, and looked up
// in the data file the reader's parameters name before any terminal is
// taken: found as --dump finds a name, or one line and status 1 or 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/batch_rig.h"

namespace batch {
namespace {

using namespace batch::testing;

using Args = std::vector<std::string>;

// TakeArticleOption removes "--article" and its name wherever they come before "--". It returns -1
// with args untouched when the option is absent, 0 when taken, and 2 with one error line when the
// name is missing or the option is repeated. In "twice", the first pair is removed, name becomes
// "a", and the second pair is left in args.
TEST(StartArticle, TheOptionIsTakenOutWithItsName) {
  struct Case {
    const char* name;
    Args args;
    int status;
    Args rest;
    std::string article, err;
  };
  const std::vector<Case> cases = {
      {"none", {"mag.dat", "/b"}, -1, {"mag.dat", "/b"}, "", ""},
      {"first", {"--article", "tips", "mag.dat"}, 0, {"mag.dat"}, "tips", ""},
      {"after the file and a switch",
       {"mag.dat", "/b", "--article", "a b"},
       0,
       {"mag.dat", "/b"},
       "a b",
       ""},
      {"after --: a file's name", {"--", "--article", "x"}, -1, {"--", "--article", "x"}, "", ""},
      {"no name",
       {"mag.dat", "--article"},
       2,
       {"mag.dat", "--article"},
       "",
       "korvu: '--article' needs an article name (see 'korvu --help')\n"},
      {"twice",
       {"--article", "a", "--article", "b"},
       2,
       {"--article", "b"},
       "a",
       "korvu: '--article' given twice (see 'korvu --help')\n"},
  };
  // The function edits args in place, so each case works on a copy.
  for (const Case& c : cases) {
    Args args = c.args;
    std::string name;
    Sink err;
    EXPECT_EQ(TakeArticleOption(args, name, err), c.status) << c.name;
    EXPECT_EQ(args, c.rest) << c.name;
    EXPECT_EQ(name, c.article) << c.name;
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

// The reader's arguments choose the data file: none means EKLA.DAT beside the program, and
// "other.dat/b" means other.dat with a switch attached. The typed UTF-8 name is looked up as code
// page 437 and must match exactly, case included. Status 1 means no such article and 2 means no
// such file. The default file is named by its full path in errors.
TEST(StartArticle, LookedUpInTheDataFileTheReaderWouldRead) {
  BatchRig rig;
  rig.WriteFile("EKLA.DAT",
                Article("index", {}) + Article("caf\x82", {"bon"}) + Article("Tips", {}));
  rig.WriteFile("other.dat", Article("index", {}) + Article("elsewhere", {}));
  struct Case {
    const char* name;
    Args readerArgs;
    std::string typed;
    int status;
    std::string found, err;
  };
  const std::vector<Case> cases = {
      {"the file beside the program", {}, "Tips", 0, "Tips", ""},
      {"typed in UTF-8: the data file's code page 437", {}, "café", 0, "caf\x82", ""},
      {"the file named, with switches", {"other.dat/b"}, "elsewhere", 0, "elsewhere", ""},
      {"names match exactly",
       {},
       "tips",
       1,
       "",
       "korvu: " + rig.Path("EKLA.DAT") + ": no article named 'tips'\n"},
      {"not in the file named",
       {"other.dat"},
       "Tips",
       1,
       "",
       "korvu: other.dat: no article named 'Tips'\n"},
      {"a file that is not there", {"gone.dat"}, "Tips", 2, "", "korvu: gone.dat: no such file\n"},
  };
  for (const Case& c : cases) {
    std::string name = c.typed;
    Sink err;
    EXPECT_EQ(FindStartArticle(c.readerArgs, rig.setting(), name, err), c.status) << c.name;
    // name is compared only on success. On failure the test checks only the status and the error
    // line.
    if (c.status == 0) {
      EXPECT_EQ(name, c.found) << c.name;
    }
    EXPECT_EQ(err.str(), c.err) << c.name;
  }
}

}  // namespace
}  // namespace batch

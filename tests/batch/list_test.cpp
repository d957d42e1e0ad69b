// korvu --list, and the command line and data file rules all options share.
#include <gtest/gtest.h>

#include "reader/reader.h"
#include "tests/batch/batch_rig.h"

namespace batch::testing {
namespace {

// Names are printed one per line in the order the file holds them, converted from code page 437 to
// UTF-8. Duplicate and empty names are kept as they are.
TEST(BatchList, NamesInFileOrderAsUtf8) {
  struct Case {
    const char* what;
    std::string data;
    std::string names;
  };
  // A 0xFE byte inside a line does not start an article, so that line stays text of index. Ctrl-Z
  // ends the data, so "late" is never seen.
  const std::vector<Case> cases = {
      {"file order, not sorted",
       Article("index", {"a"}) + Article("zeta", {}) + Article("alpha", {}),
       "index\nzeta\nalpha\n"},
      {"a second article of a name is listed too",
       Article("index", {}) + Article("x", {}) + Article("x", {}), "index\nx\nx\n"},
      {"code page 437 names as UTF-8",
       Article("index", {}) + Article("caf\x82", {}) + Article("\xC9\xCD\xBB", {}),
       "index\ncafé\n╔═╗\n"},
      {"an empty name", Article("index", {}) + Article("", {}), "index\n\n"},
      {"a lone marker line starts nothing",
       Article("index", {"text"}) + "only \xFE one\r\n" + Article("b", {}), "index\nb\n"},
      {"nothing after Ctrl-Z", Article("index", {}) + "\x1A" + Article("late", {}), "index\n"},
  };
  // A fresh rig for each case, so no file from one case is seen by the next.
  for (const Case& c : cases) {
    BatchRig rig;
    rig.WriteFile("MAG.DAT", c.data);
    const Outcome o = rig.Run({"--list", "MAG.DAT"});
    EXPECT_EQ(o.status, 0) << c.what;
    EXPECT_EQ(o.out, c.names) << c.what;
    EXPECT_EQ(o.err, "") << c.what;
  }
}

// Usage and file errors end with status 2. A well-formed request that finds nothing ends with
// status 1: an absent --dump name prints one line, while a --grep with no match prints nothing.
// Standard output stays empty in every case.
TEST(BatchList, CommandLineErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"--list", "NONE.DAT"}, 2, "korvu: NONE.DAT: no such file\n"},
      {{"--list", "EMPTY.DAT"}, 2, "korvu: EMPTY.DAT: is empty\n"},
      {{"--list", "sub"}, 2, "korvu: sub: access denied\n"},
      {{"--list", "--bogus"}, 2, "korvu: unknown option '--bogus' (see 'korvu --help')\n"},
      {{"--dump"}, 2, "korvu: '--dump' needs an article name (see 'korvu --help')\n"},
      {{"--html"}, 2, "korvu: '--html' needs an output folder (see 'korvu --help')\n"},
      {{"--list", "--check"},
       2,
       "korvu: '--list' and '--check' cannot be combined (see 'korvu --help')\n"},
      {{"--list", "MAG.DAT", "more"},
       2,
       "korvu: too many arguments: 'more' (see 'korvu --help')\n"},
      {{"--list", "--color"}, 2, "korvu: '--color' goes with '--dump' only (see 'korvu --help')\n"},
      {{"--dump", "nothing", "MAG.DAT"}, 1, "korvu: MAG.DAT: no article named 'nothing'\n"},
      {{"--grep"}, 2, "korvu: '--grep' needs a text to look for (see 'korvu --help')\n"},
      {{"--grep", ""}, 2, "korvu: '--grep' needs a text to look for (see 'korvu --help')\n"},
      {{"--grep", "hi", "NONE.DAT"}, 2, "korvu: NONE.DAT: no such file\n"},
      {{"--grep", "hi", "--dump"},
       2,
       "korvu: '--grep' and '--dump' cannot be combined (see 'korvu --help')\n"},
      {{"--grep", "nothing", "MAG.DAT"}, 1, ""},
  };
  // Writing "sub/x" makes "sub" a folder, which --list reports as access denied. EMPTY.DAT has
  // zero bytes.
  for (const Case& c : cases) {
    BatchRig rig;
    rig.WriteFile("MAG.DAT", Article("index", {"hi"}));
    rig.WriteFile("EMPTY.DAT", "");
    rig.WriteFile("sub/x", "");
    const Outcome o = rig.Run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
  }
}

// Only the first option counts. A file name before it does not, "/b" is not one of the batch
// options, and after "--" every argument is a file name.
TEST(BatchList, OnlyItsOwnOptionsLeaveTheTerminalAlone) {
  EXPECT_TRUE(IsBatchCommand({"--list"}));
  EXPECT_TRUE(IsBatchCommand({"EKLA.DAT", "--html", "out"}));
  EXPECT_FALSE(IsBatchCommand({"--help", "--list"}));  // the first option decides
  EXPECT_FALSE(IsBatchCommand({"EKLA.DAT", "/b"}));
  EXPECT_FALSE(IsBatchCommand({"--", "--list"}));  // a file of that name
  BatchRig rig;
  // A status of -1 means no batch option was found and the arguments are left to the reader.
  EXPECT_EQ(rig.Run({"EKLA.DAT"}).status, -1);
}

// With no file given, --list reads EKLA.DAT from the rig's folder. It must not create KORVU.IDX.
TEST(BatchList, WithoutAFileTheReadersOwnChoice) {
  BatchRig rig;
  rig.WriteFile("EKLA.DAT", Article("index", {}) + Article("beside", {}));
  Outcome o = rig.Run({"--list"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "index\nbeside\n");
  EXPECT_FALSE(rig.Exists("KORVU.IDX"));  // read, never written
}

TEST(BatchList, TheCachedPathWinsAndTheCacheStaysAsItWas) {
  // The reader, started once on another file, keeps that file's path in
  // KORVU.IDX beside its program.
  sim::SimPc reader;
  reader.WriteFile("other/MAG.DAT", Article("index", {}) + Article("cached", {}));
  reader.WriteFile("EKLA.DAT", Article("index", {}) + Article("default", {}));
  // The reader is started on other/MAG.DAT, and key 27 (Escape) ends it with status 0, leaving
  // KORVU.IDX behind.
  reader.SetArgs({"other/MAG.DAT"});
  reader.host().Key(27);
  ASSERT_EQ(reader.Run(&korvu::ReaderMain), 0);
  const std::string cache = reader.ReadFile("KORVU.IDX");
  ASSERT_FALSE(cache.empty());
  // The setting has no arguments and a program path inside the reader's folder, so the batch run
  // looks for KORVU.IDX there.
  const Setting setting{{}, reader.dir() + "/KORVU.EXE", reader.dir()};
  Sink out, err;
  // The cached path is used instead of EKLA.DAT, so the output is "cached" rather than "default".
  EXPECT_EQ(RunBatch({"--list"}, setting, out, err), 0);
  EXPECT_EQ(out.str(), "index\ncached\n");
  EXPECT_EQ(reader.ReadFile("KORVU.IDX"), cache);
  // A file named on the command line is read whatever the cache holds.
  Sink out2;
  EXPECT_EQ(RunBatch({"--list", "EKLA.DAT"}, setting, out2, err), 0);
  EXPECT_EQ(out2.str(), "index\ndefault\n");
  // Reading another file leaves the cache byte for byte as it was.
  EXPECT_EQ(reader.ReadFile("KORVU.IDX"), cache);
}

}  // namespace
}  // namespace batch::testing

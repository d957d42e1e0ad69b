// The history file: where SKESP puts it, what a loaded file may hold, the
// byte-exact image written at exit, and a failed write that keeps the old file.
#include "toolkit/lineedit/history_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/lineedit/history_run.h"

namespace {

using namespace edit_rig;

using history_run::FileOf;
using history_run::Run;

TEST(HistoryFile, WrittenAtExitByteForByte) {
  Rig r;
  // A file inside the folder makes it exist, and SKESP names that folder.
  r.m.WriteFile("MyHist/keep", "");
  r.m.SetEnv("SKESP", r.m.Path("MyHist"));
  // Two lines: a Printable "  ab " and a Digits "12".
  r.in().Keys("  ab ").Key(13).Keys("12").Key(13);
  Run::In(r, [](Rig& g) {
    uint8_t flag = 0;
    g.Edit(1, 1, 75, InputKind::Printable, flag);
    g.Edit(1, 2, 7, InputKind::Digits, flag);
  });
  // By hand from the layout: signature, count 2, offsets 0 and 6, the pool
  // with each entry behind its length byte, the kinds 1 and 5.
  std::string want(1274, '\0');
  // The signature is a length byte of 7 followed by its seven bytes.
  want.replace(0, 8, "\x07SKLOG1\x1a");
  want[8] = 2;
  // The second entry's pool offset: the first entry's length byte plus its 5 bytes.
  want[12] = 6;
  // The Printable entry is stored as typed, with its spaces; the return value is trimmed, but the
  // pool is not.
  want.replace(170, 9,
               "\x05  AB \x02"
               "12");
  // One kind byte per entry, in entry order.
  want[1194] = 1;
  want[1195] = 5;
  ASSERT_TRUE(r.m.Exists("MyHist/SKESP.KEY"));
  EXPECT_EQ(r.m.ReadFile("MyHist/SKESP.KEY"), want);
  // No spare file stays behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(r.m.Path("MyHist")))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST(HistoryFile, ALineOfOneRunIsRecalledInTheNext) {
  Rig first;
  first.m.SetEnv("SKESP", first.m.dir() + "/");
  first.in().Keys("earlier.dat").Key(13);
  Run::In(first, [](Rig& g) { g.Edit(1, 1, 75, InputKind::Printable); });
  Rig second;
  second.m.SetEnv("SKESP", first.m.dir());
  second.in().Ext(scan::kUp).Key(13);
  // Static, so the lambda, which captures nothing, can still store its result.
  static std::string got;
  Run::In(second, [](Rig& g) { got = g.Edit(1, 1, 75, InputKind::Printable); });
  // Up recalls the line loaded from the first run's file, upper-cased as it was stored.
  EXPECT_EQ(got, "EARLIER.DAT");
}

TEST(HistoryFile, WhereSkespPutsTheFile) {
  struct Case {
    const char* what;
    std::string value;  // "@" stands for the test's folder
    const char* existing;
    bool history;
    const char* file;  // the file written at exit, relative to the folder
  } cases[] = {
      {"a folder, case-blind", "@/Sub", "Sub/x", true, "Sub/SKESP.KEY"},
      {"a prefix", "@/Sub/", "Sub/x", true, "Sub/SKESP.KEY"},
      {"the file itself", "@/Sub/skesp.key", "Sub/skesp.key", true, "Sub/skesp.key"},
      {"a file of another name", "@/Sub/other.key", "Sub/other.key", false, nullptr},
      {"nothing that exists", "@/Nope", "Sub/x", false, nullptr},
      {"not set", "", "Sub/x", false, nullptr},
  };
  // History is enabled only when SKESP names an existing folder or an existing file named
  // SKESP.KEY in any case. The folder is matched case-blind, with or without a trailing slash. Any
  // other value, or none at all, leaves it off.
  for (const Case& c : cases) {
    Rig r;
    r.m.WriteFile(c.existing, "");
    std::string v = c.value;
    if (!v.empty() && v[0] == '@') v = r.m.dir() + v.substr(1);
    if (!v.empty()) r.m.SetEnv("SKESP", v);
    r.in().Keys("x").Key(13);
    Run::In(r, [](Rig& g) { g.Edit(1, 1, 75, InputKind::Printable); });
    EXPECT_EQ(r.t.settings.HistoryEnabled, c.history) << c.what;
    if (c.file) {
      // 1274 bytes is the size of the image written at exit.
      EXPECT_EQ(r.m.ReadFile(c.file).size(), 1274u) << c.what;
    }
  }
}

TEST(HistoryFile, SkespIsTriedAsWrittenThenUpperCaseThenCaseBlind) {
  struct Case {
    const char* value;  // below the test's folder
    std::vector<const char*> folders;
    const char* file;  // where the history goes
  } cases[] = {
      {"mydir", {"mydir", "MyDir"}, "mydir/SKESP.KEY"},
      {"MyDir", {"mydir", "MyDir"}, "MyDir/SKESP.KEY"},
      {"myDir", {"mydir", "MyDir", "MYDIR"}, "MYDIR/SKESP.KEY"},
      {"MYDIR", {"mydir", "MyDir"}, "MyDir/SKESP.KEY"},  // the first in byte order
      {"mydir/", {"mydir", "MyDir"}, "mydir/SKESP.KEY"},
      {"mydir/skesp.key", {"mydir", "MyDir"}, "mydir/skesp.key"},
      {"top/mydir", {"top/mydir", "Top/MyDir"}, "top/mydir/SKESP.KEY"},
  };
  // Among folders that differ only in case, SKESP is tried as written, then in upper case. Failing
  // both, the first case-blind match in byte order wins, so "MYDIR" lands in "MyDir".
  for (const Case& c : cases) {
    Rig r;
    for (const char* f : c.folders) std::filesystem::create_directories(r.m.Path(f));
    if (std::string(c.value).ends_with(".key")) r.m.WriteFile(c.value, "");
    r.m.SetEnv("SKESP", r.m.Path(c.value));
    r.in().Keys("x").Key(13);
    Run::In(r, [](Rig& g) { g.Edit(1, 1, 75, InputKind::Printable); });
    EXPECT_EQ(r.m.ReadFile(c.file), FileOf({{"X", 1}})) << c.value;
    int written = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(r.m.dir()))
      written += e.is_regular_file() && e.file_size() == tk::kHistoryImageSize;
    EXPECT_EQ(written, 1) << c.value;
  }
}

TEST(HistoryFile, SwitchOffMeansNoFile) {
  Rig r;
  r.m.SetEnv("SKESP", r.m.dir());
  // With HistoryEnabled off, nothing is written at exit even though SKESP names a usable folder.
  r.t.settings.HistoryEnabled = false;
  r.in().Keys("x").Key(13);
  Run::In(r, [](Rig& g) { g.Edit(1, 1, 75, InputKind::Printable); });
  EXPECT_FALSE(r.m.Exists("SKESP.KEY"));
  EXPECT_EQ(r.Count(), 1);  // the history still works for the run
}

TEST(HistoryFile, WhatALoadedFileMayHold) {
  const std::string good = FileOf({{"ONE", 1}, {"22", 5}});
  // Changes one byte of a valid image of two entries.
  auto with = [&](size_t at, char v) {
    std::string m = good;
    m[at] = v;
    return m;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int count;
  } cases[] = {
      {"a good file", good, 2},
      {"empty", "", 0},
      {"one byte short", good.substr(0, 1273), 0},
      {"one byte over", good + "x", 0},
      {"another signature", with(6, '2'), 0},
      {"signature length", with(0, 6), 0},
      {"count above 80", with(8, 81), 0},
      {"count in the high byte", with(9, 1), 0},
      {"second offset past the first entry", with(12, 5), 0},
      {"an offset past the pool", with(13, 4), 0},
      {"a length of 0", with(170, 0), 0},
      {"a length past the pool", FileOf({{std::string(79, 'a'), 1}}).replace(170, 1, "\xff"), 0},
      {"kind 0", with(1194, 0), 0},
      {"kind 9", with(1195, 9), 0},
      {"kind 255", with(1195, '\xff'), 0},
      {"slots past count ignored", with(1196, '\xff'), 2},
  };
  // Any bad field rejects the whole file, leaving the history empty, not partial. The size must be
  // exactly 1274, and the count at most 80 with its high byte 0. Each offset must not pass the end
  // of the entry before it or the pool. Lengths of 0 or past the pool, and kinds 0, 9 and 255, are
  // refused. Slots past the count are not checked.
  for (const Case& c : cases) {
    Rig r;
    r.m.WriteFile("SKESP.KEY", c.bytes);
    r.m.SetEnv("SKESP", r.m.dir());
    // Run::In with no body adds no line, so the exit has nothing to write.
    Run::In(r, nullptr);
    EXPECT_EQ(r.Count(), c.count) << c.what;
    // Nothing was added: the file is left as it was.
    EXPECT_EQ(r.m.ReadFile("SKESP.KEY"), c.bytes) << c.what;
  }
}

TEST(HistoryFile, ThePoolMayRunToItsLastByteButOne) {
  // Entries of 79 bytes up to pool offset 1,022, then one more byte too many.
  std::vector<std::pair<std::string, int>> e(12, {std::string(79, 'a'), 1});
  e.push_back({std::string(62, 'b'), 1});  // 12 * 80 + 1 + 62 - 1 = 1,022
  Rig ok;
  ok.m.WriteFile("SKESP.KEY", FileOf(e));
  ok.m.SetEnv("SKESP", ok.m.dir());
  Run::In(ok, nullptr);
  // With 79 bytes and a length byte each, twelve entries take 960 bytes, and the 13th ends at
  // offset 1,022 and is accepted.
  EXPECT_EQ(ok.Count(), 13);
  e.back().first.push_back('b');
  Rig over;
  over.m.WriteFile("SKESP.KEY", FileOf(e));
  over.m.SetEnv("SKESP", over.m.dir());
  Run::In(over, nullptr);
  // One byte more ends at offset 1,023, and the whole file is refused.
  EXPECT_EQ(over.Count(), 0);
}

TEST(HistoryFile, AFailedWriteAtExitKeepsTheEarlierFile) {
  const std::string earlier = FileOf({{"EARLIER", 1}});
  struct Case {
    const char* what;
    pc::FileOp op;
    pc::FileFault fault;
  } cases[] = {
      {"short write (full disk)", pc::FileOp::kWrite, {0, 100}},
      {"write error", pc::FileOp::kWrite, {29, -1}},
      {"close error", pc::FileOp::kClose, {29, -1}},
      {"rename refused", pc::FileOp::kRename, {5, -1}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.m.WriteFile("H/SKESP.KEY", earlier);
    r.m.SetEnv("SKESP", r.m.Path("H"));
    r.in().Keys("new").Key(13);
    // Faults are injected on the spare file whose name starts SKESP.$, at the write, at the close
    // or at the rename onto SKESP.KEY.
    r.m.host().FailFile(c.op, "SKESP.$", c.fault, 1, 1000);
    Run::In(r, [](Rig& g) { g.Edit(1, 1, 75, InputKind::Printable); });
    EXPECT_EQ(r.m.ReadFile("H/SKESP.KEY"), earlier) << c.what;
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(r.m.Path("H"))) files += e.is_regular_file();
    // Only SKESP.KEY stays, so the spare from the failed attempt is gone.
    EXPECT_EQ(files, 1) << c.what;
  }
}

TEST(HistoryFile, ASpareFileLeftBehindIsNotOverwritten) {
  Rig r;
  // A file already named SKESP.$00 is left untouched, and SKESP.KEY is still written in full.
  r.m.WriteFile("SKESP.$00", "not ours");
  r.m.SetEnv("SKESP", r.m.dir());
  r.in().Keys("new").Key(13);
  Run::In(r, [](Rig& g) { g.Edit(1, 1, 75, InputKind::Printable); });
  EXPECT_EQ(r.m.ReadFile("SKESP.$00"), "not ours");
  EXPECT_EQ(r.m.ReadFile("SKESP.KEY"), FileOf({{"NEW", 1}}));
}

}  // namespace

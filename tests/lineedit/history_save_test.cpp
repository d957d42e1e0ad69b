// The history file as the user keeps it: a FIFO or another file that is no
// regular file is never read and never replaced, a link stays a link, the
// file keeps its mode, owner and group, a file the user may not write is left
// alone, and where no spare can be made the file is written in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/lineedit/history_run.h"
#include "tests/support/as_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/kept_file_cases.h"
#include "toolkit/lineedit/history_file.h"

namespace {

using namespace edit_rig;
using history_run::FileOf;
using history_run::Run;
using sim::AsUser;
using sim::Spares;
using sim::Stat;
namespace fs = std::filesystem;

const std::string kOld = FileOf({{"OLD", 1}});
const std::string kBoth = FileOf({{"OLD", 1}, {"NEW", 1}});

// One run that adds the line "new" to the history loaded from SKESP; count
// is what the history held when the prompt came.
int g_loaded = -1;
void AddNew(Rig& r) {
  r.in().Keys("new").Key(13);
  g_loaded = -1;
  Run::In(r, [](Rig& g) {
    g_loaded = g.Count();
    g.Edit(1, 1, 75, InputKind::Printable);
  });
}

TEST(HistorySave, WhatIsNoRegularFileIsAnEmptyHistoryAndStaysAsItWas) {
  for (const sim::NotRegular& c : sim::NotRegularFiles()) {
    Rig r;
    const std::string at = r.m.Path("SKESP.KEY");
    c.make(at, r.m.dir(), "/dev/null");
    r.m.SetEnv("SKESP", r.m.dir());
    AddNew(r);
    EXPECT_EQ(g_loaded, 0) << c.what;
    EXPECT_EQ(r.Count(), 1) << c.what;  // the history works for the run
    EXPECT_EQ(Stat(at, false).st_mode & S_IFMT, c.kind) << c.what;
    if (c.kind == S_IFLNK) {
      EXPECT_NE(Stat(at).st_mode & S_IFMT, static_cast<mode_t>(S_IFREG)) << c.what;
    }
    EXPECT_EQ(Spares(r.m.dir()), 0) << c.what;
  }
}

TEST(HistorySave, ALinkStaysALinkAndTheFileItPointsToGetsTheHistory) {
  struct Case {
    const char* what;
    const char* link;    // SKESP.KEY in H points here
    const char* target;  // the file that gets the history, below the test's folder
    bool exists;
  } cases[] = {
      {"beside it", "real.key", "H/real.key", true},
      {"in another folder, relative", "../keep/hist", "keep/hist", true},
      {"by a full path", "@/keep/Hist.Key", "keep/Hist.Key", true},
      {"a file not yet made", "../keep/later.key", "keep/later.key", false},
      {"through a second link", "second", "keep/end.key", true},
  };
  for (const Case& c : cases) {
    Rig r;
    fs::create_directories(r.m.Path("H"));
    fs::create_directories(r.m.Path("keep"));
    if (c.exists) r.m.WriteFile(c.target, kOld);
    std::string link = c.link;
    if (link[0] == '@') link = r.m.dir() + link.substr(1);
    ASSERT_EQ(::symlink(link.c_str(), r.m.Path("H/SKESP.KEY").c_str()), 0);
    if (link == "second") {
      ASSERT_EQ(::symlink("../keep/end.key", r.m.Path("H/second").c_str()), 0);
    }
    r.m.SetEnv("SKESP", r.m.Path("H"));
    AddNew(r);
    EXPECT_TRUE(fs::is_symlink(r.m.Path("H/SKESP.KEY"))) << c.what;
    EXPECT_EQ(fs::read_symlink(r.m.Path("H/SKESP.KEY")).string(), link) << c.what;
    EXPECT_EQ(r.m.ReadFile(c.target), c.exists ? kBoth : FileOf({{"NEW", 1}})) << c.what;
    EXPECT_EQ(Spares(r.m.Path("H")) + Spares(r.m.Path("keep")), 0) << c.what;
  }
}

TEST(HistorySave, TheNewFileKeepsTheModeOwnerAndGroup) {
  for (mode_t mode : {0600, 0640, 0604, 0660}) {
    Rig r;
    r.m.WriteFile("SKESP.KEY", kOld);
    const std::string at = r.m.Path("SKESP.KEY");
    ASSERT_EQ(::chmod(at.c_str(), mode), 0);
    // Only root may give a file to another user; others keep their own.
    const bool root = ::geteuid() == 0;
    if (root) {
      ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
    }
    const struct stat before = Stat(at);
    r.m.SetEnv("SKESP", r.m.dir());
    AddNew(r);
    EXPECT_EQ(r.m.ReadFile("SKESP.KEY"), kBoth) << std::oct << mode;
    const struct stat after = Stat(at);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced whole, not rewritten";
    EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
  }
}

// The real modes, for a user whom they bind: a read-only file is left alone
// even where a spare could be made; in a folder where none can be made, a
// file the user may write is written in place.
TEST(HistorySave, WhatTheUserMayNotWriteIsLeftAndAWritableFileIsWrittenInPlace) {
  struct Case {
    const char* what;
    mode_t folder;
    int file;           // mode of SKESP.KEY, -1 for none
    const char* after;  // "old", "both", "new" or "none"
  } cases[] = {
      {"read-only file, writable folder", 0777, 0444, "old"},
      {"read-only file, read-only folder", 0555, 0444, "old"},
      {"writable file, read-only folder", 0555, 0666, "both"},
      {"no file, read-only folder", 0555, -1, "none"},
      {"no file, writable folder", 0777, -1, "new"},
  };
  for (const Case& c : cases) {
    Rig r;
    fs::permissions(r.m.dir(), static_cast<fs::perms>(0755));
    fs::create_directories(r.m.Path("H"));
    if (c.file >= 0) {
      r.m.WriteFile("H/SKESP.KEY", kOld);
      ASSERT_EQ(::chmod(r.m.Path("H/SKESP.KEY").c_str(), static_cast<mode_t>(c.file)), 0);
    }
    ASSERT_EQ(::chmod(r.m.Path("H").c_str(), c.folder), 0);
    const ino_t before = c.file >= 0 ? Stat(r.m.Path("H/SKESP.KEY")).st_ino : 0;
    r.m.SetEnv("SKESP", r.m.Path("H"));
    {
      AsUser user;
      if (!user.ok()) GTEST_SKIP() << "root here may not take another user's rights";
      AddNew(r);
    }
    ::chmod(r.m.Path("H").c_str(), 0755);
    const std::string want = c.after;
    if (want == "none") {
      EXPECT_FALSE(r.m.Exists("H/SKESP.KEY")) << c.what;
      continue;
    }
    EXPECT_EQ(r.m.ReadFile("H/SKESP.KEY"), want == "old"    ? kOld
                                           : want == "both" ? kBoth
                                                            : FileOf({{"NEW", 1}}))
        << c.what;
    if (c.file >= 0) {
      const struct stat st = Stat(r.m.Path("H/SKESP.KEY"));
      EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.file)) << c.what;
      if (c.folder == 0555) {
        EXPECT_EQ(st.st_ino, before) << c.what;
      }
    }
    EXPECT_EQ(Spares(r.m.Path("H")), 0) << c.what;
  }
}

TEST(HistorySave, WrittenInPlaceAFailedWriteLeavesNoPartialFile) {
  struct Case {
    const char* what;
    pc::FileOp op;
    pc::FileFault fault;
    bool kept;
  } cases[] = {
      {"written whole", pc::FileOp::kSeek, {0, -1}, true},  // no fault on the way
      {"short write (full disk)", pc::FileOp::kWrite, {0, 100}, false},
      {"write error", pc::FileOp::kWrite, {29, -1}, false},
      {"close error", pc::FileOp::kClose, {29, -1}, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.m.WriteFile("SKESP.KEY", kOld);
    r.m.SetEnv("SKESP", r.m.dir());
    r.m.host().FailFile(pc::FileOp::kCreate, "SKESP.$", {5, -1}, 1, 1000);  // no spare
    // From the second close on: the first is the load's.
    r.m.host().FailFile(c.op, "SKESP.KEY", c.fault, c.op == pc::FileOp::kClose ? 2 : 1, 1000);
    AddNew(r);
    if (c.kept) {
      EXPECT_EQ(r.m.ReadFile("SKESP.KEY"), kBoth) << c.what;
    } else {
      EXPECT_FALSE(r.m.Exists("SKESP.KEY")) << c.what;
    }
    EXPECT_EQ(Spares(r.m.dir()), 0) << c.what;
  }
}

// A file-size limit below the history's size: the spare cannot be written
// whole, so it goes and the history of earlier runs stays; the program goes on
// to its normal end.
TEST(HistorySave, AFileSizeLimitLeavesTheOldHistoryAndNoSpare) {
  Rig r;
  r.m.WriteFile("SKESP.KEY", kOld);
  r.m.SetEnv("SKESP", r.m.dir());
  sim::ForkInPlace();
  EXPECT_EXIT(
      {
        sim::LimitFileSize(tk::kHistoryImageSize / 2);
        AddNew(r);
        _exit(g_loaded == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(r.m.ReadFile("SKESP.KEY"), kOld);
  EXPECT_EQ(Spares(r.m.dir()), 0);
}

}  // namespace

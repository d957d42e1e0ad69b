// KORVU.POS: a trail stored is the trail loaded for the same data file, the
// file keeps the 32 most recent data files, a changed data file or a damaged
// file gives no trail, and the file follows the rules of a file the user keeps.
#include "reader/trail_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/as_user.h"
#include "tests/support/kept_file_cases.h"
#include "tests/support/sim_pc.h"

namespace korvu {

// gtest's EXPECT_EQ uses these. Being in korvu, they are found by argument-dependent lookup, and
// the Trail comparison uses the level one through vector ==.
bool operator==(const TrailLevel& a, const TrailLevel& b) {
  return a.Name == b.Name && a.TopLine == b.TopLine && a.LeftColumn == b.LeftColumn;
}

bool operator==(const Trail& a, const Trail& b) {
  return a.DataFilePath == b.DataFilePath && a.DataFileSize == b.DataFileSize &&
         a.DataFileTime == b.DataFileTime && a.Levels == b.Levels;
}

// Lets gtest print a Trail in failure messages. Unary plus prints LeftColumn as a number even when
// its type is a character type.
void PrintTo(const Trail& t, std::ostream* os) {
  *os << "{" << t.DataFilePath << ", " << t.DataFileSize << ", " << t.DataFileTime;
  for (const TrailLevel& l : t.Levels)
    *os << ", " << l.Name << " " << l.TopLine << ":" << +l.LeftColumn;
  *os << "}";
}

namespace {

namespace fs = std::filesystem;
using sim::Spares;
using sim::Stat;

// The size 123456 and the time 0x5A3B1C20 appear in HandImage as little-endian bytes.
const Trail kTrail{
    "/home/u/mags/EKLA.DAT", 123456, 0x5A3B1C20, {{"Editorial", 50, 6}, {"Tips", 1, 1}}};

// Turns a list of small ints into raw bytes, each cut to a char.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

// The image of kTrail written out by hand from the layout.
std::string HandImage() {
  // The image starts with a 7-byte signature and a 1-byte record count (1). The path follows, with
  // its 2-byte little-endian length 21.
  std::string s = "KVPOS1\x1A";
  s += Bytes({1, 21, 0}) + "/home/u/mags/EKLA.DAT";
  // Next come the 4-byte size, where 123456 = 0x0001E240 gives 40 E2 01 00, the 4-byte time, and
  // the 2-byte level count 2.
  s += Bytes({0x40, 0xE2, 0x01, 0x00, 0x20, 0x1C, 0x3B, 0x5A, 2, 0});
  // Each level is a 1-byte name length, the name, a 4-byte little-endian TopLine and a 1-byte
  // LeftColumn.
  s += Bytes({9}) + "Editorial" + Bytes({50, 0, 0, 0, 6});
  s += Bytes({4}) + "Tips" + Bytes({1, 0, 0, 0, 1});
  return s;
}

// By default, asks for kTrail's own path, size and time.
std::optional<Trail> Load(sim::SimPc& m, const Trail& t = kTrail) {
  return LoadTrail(m.pc(), m.dir(), t.DataFilePath, t.DataFileSize, t.DataFileTime);
}

// The trails the file holds, in order; none for a damaged file.
std::vector<Trail> Held(sim::SimPc& m, const std::string& name = "KORVU.POS") {
  // Parses the bytes directly, so it lists every record without LoadTrail's match on path, size
  // and time.
  const std::string bytes = m.ReadFile(name);
  auto trails = ParseTrailImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return trails ? *trails : std::vector<Trail>();
}

TEST(TrailFile, StoredAsTheLayoutSaysAndLoadedBack) {
  sim::SimPc m;
  ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), kTrail));
  EXPECT_EQ(m.ReadFile("KORVU.POS"), HandImage());
  const auto got = Load(m);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, kTrail);
}

TEST(TrailFile, NamesAndViewsComeBackAsTheyWereStored) {
  // Extreme values: a 4003-character path, the largest size, a name of 255 0xFF bytes, TopLine
  // 0x7FFFFFFF and LeftColumn 255.
  Trail t{"/d/" + std::string(4000, 'p'), 0xFFFFFFFF, 0, {}};
  t.Levels.push_back({std::string(255, '\xFF'), 0x7FFFFFFF, 255});
  t.Levels.push_back({"", 1, 1});                             // an article without a name
  t.Levels.push_back({std::string("a\0\r\n\x1A", 5), 2, 3});  // any byte
  for (int i = 0; i < 996; ++i) t.Levels.push_back({"Level " + std::to_string(i), i + 1, 1});
  // 3 + 996 = 999 levels fill kTrailLevelsMax exactly.
  ASSERT_EQ(t.Levels.size(), kTrailLevelsMax);
  sim::SimPc m;
  ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), t));
  const auto got = Load(m, t);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, t);
}

TEST(TrailFile, ATrailOfTheIndexAloneIsKeptAsEmpty) {
  sim::SimPc m;
  const Trail index{"/d/EKLA.DAT", 10, 20, {}};
  ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), kTrail));
  // A trail with no levels adds its own record and loads as present but empty, which differs from
  // having no trail.
  ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), index));
  const auto got = Load(m, index);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Levels.empty());
  EXPECT_EQ(Held(m).size(), 2u);
}

TEST(TrailFile, WhatTheFileCannotHoldIsStoredWithinItsLimits) {
  Trail t{"/d/EKLA.DAT", 1, 2, {{std::string(300, 'n'), -5, 0}, {"b", 0, 7}}};
  // 40 levels past the maximum are added, and they must be dropped.
  t.Levels.resize(kTrailLevelsMax + 40, {"x", 9, 9});
  sim::SimPc m;
  ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), t));
  const auto got = Load(m, t);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->Levels.size(), kTrailLevelsMax);
  // A 300-character name keeps its first 255, and a TopLine of -5 or 0 and a LeftColumn of 0
  // become 1.
  EXPECT_EQ(got->Levels[0], (TrailLevel{std::string(255, 'n'), 1, 1}));
  EXPECT_EQ(got->Levels[1], (TrailLevel{"b", 1, 7}));
  // A path the file cannot hold is not stored, and costs no other trail.
  for (const std::string& path : {std::string(), "/" + std::string(kTrailPathMax, 'q')}) {
    EXPECT_FALSE(StoreTrail(m.pc(), m.dir(), Trail{path, 1, 2, {}}));
    EXPECT_EQ(Held(m).size(), 1u);
  }
}

TEST(TrailFile, KeepsThe32DataFilesReadMostRecentlyNewestFirst) {
  sim::SimPc m;
  auto trail = [](int i) {
    return Trail{"/d/MAG" + std::to_string(i) + ".DAT",
                 static_cast<uint32_t>(i),
                 7,
                 {{"A" + std::to_string(i), i + 1, 1}}};
  };
  // Stores 33 data files, so trail(0) is the oldest.
  for (int i = 0; i <= 32; ++i) ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), trail(i)));
  std::vector<Trail> held = Held(m);
  ASSERT_EQ(held.size(), 32u);
  // The newest comes first: held[0] is trail(32).
  for (int i = 0; i < 32; ++i) EXPECT_EQ(held[i], trail(32 - i));
  EXPECT_FALSE(Load(m, trail(0))) << "the 33rd is dropped";
  EXPECT_TRUE(Load(m, trail(1)));
  // Storing a data file that is there moves it to the front in place of its old trail.
  Trail again = trail(5);
  // The new size does not stop the old record from being replaced: it goes by path, so the count
  // stays 32 and trail(1) stays last.
  again.DataFileSize = 99;
  again.Levels = {{"Later", 300, 11}};
  ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), again));
  held = Held(m);
  ASSERT_EQ(held.size(), 32u);
  EXPECT_EQ(held[0], again);
  EXPECT_EQ(held[1], trail(32));
  EXPECT_EQ(held[31], trail(1));
  EXPECT_FALSE(Load(m, trail(5))) << "the old size is gone";
}

TEST(TrailFile, AChangedDataFileHasNoTrail) {
  struct Case {
    const char* what;
    Trail asked;
  } cases[] = {
      {"another size", {kTrail.DataFilePath, kTrail.DataFileSize + 1, kTrail.DataFileTime, {}}},
      {"another time", {kTrail.DataFilePath, kTrail.DataFileSize, kTrail.DataFileTime - 1, {}}},
      {"another path", {"/home/u/mags/EKLA2.DAT", kTrail.DataFileSize, kTrail.DataFileTime, {}}},
      {"the path in another case", {"/home/u/mags/ekla.dat", 123456, 0x5A3B1C20, {}}},
      {"a path that only starts alike", {"/home/u/mags/EKLA.DA", 123456, 0x5A3B1C20, {}}},
  };
  for (const Case& c : cases) {
    sim::SimPc m;
    ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), kTrail));
    // A match needs the same path bytes, compared in full and with case, plus the same size and
    // time.
    EXPECT_FALSE(Load(m, c.asked)) << c.what;
  }
}

TEST(TrailFile, NoFolderIsNoTrailFile) {
  sim::SimPc m;
  // An empty folder name yields no load, refuses the store, and leaves no file of any kind.
  EXPECT_FALSE(
      LoadTrail(m.pc(), "", kTrail.DataFilePath, kTrail.DataFileSize, kTrail.DataFileTime));
  EXPECT_FALSE(StoreTrail(m.pc(), "", kTrail));
  EXPECT_FALSE(Load(m)) << "no file yet";
  int files = 0;
  for (auto& e : fs::directory_iterator(m.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 0);
}

TEST(TrailFile, TheFolderIsThatOfTheHistoryFileWhileTheHistoryIsKept) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  t.History.Path = "/home/u/keep/SKESP.KEY";
  // The folder is the history path up to and including its last slash.
  EXPECT_EQ(TrailFolder(t), "/home/u/keep/");
  t.settings.HistoryEnabled = false;  // switch !
  EXPECT_EQ(TrailFolder(t), "");
  t.settings.HistoryEnabled = true;
  t.History.Path.clear();
  EXPECT_EQ(TrailFolder(t), "");
  // A bare file name gives the current folder, "./".
  t.History.Path = "SKESP.KEY";
  EXPECT_EQ(TrailFolder(t), "./");
}

// A damaged or foreign file: no trail, no message, and the next store
// replaces it with a file of the new trail alone.
TEST(TrailFile, ADamagedFileIsIgnoredAndReplaced) {
  const std::string good = HandImage();
  auto patched = [&](size_t at, std::string bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // 7 + 1 + 2 + 21 + 8 = 39, and the first level's TopLine lies at 39 + 2 + 1 + 9 = 51.
  const size_t levels = 7 + 1 + 2 + 21 + 8;  // where the level count lies
  const size_t top = levels + 2 + 1 + 9;     // the first level's TopLine
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"signature alone", "KVPOS1\x1A"},
      {"another signature", patched(0, "KVLOG1")},
      {"a later version", patched(5, "2")},
      {"a text file", "Editorial 50 6\nTips 1 1\n"},
      {"garbage", std::string(700, '\xA5')},
      {"one byte more", good + "x"},
      {"a record fewer than counted", patched(7, Bytes({2}))},
      {"33 records", patched(7, Bytes({33}))},
      {"255 records", patched(7, Bytes({255}))},
      {"an empty path", patched(8, Bytes({0, 0}))},
      {"a path longer than the host's", patched(8, Bytes({0x00, 0x10}))},
      {"a path past the end", patched(8, Bytes({0xFF, 0xFF}))},
      {"1000 levels", patched(levels, Bytes({0xE8, 0x03}))},
      {"65535 levels", patched(levels, Bytes({0xFF, 0xFF}))},
      {"a name past the end", patched(levels + 2, Bytes({255}))},
      {"TopLine 0", patched(top, Bytes({0, 0, 0, 0}))},
      {"a negative TopLine", patched(top, Bytes({0xFF, 0xFF, 0xFF, 0xFF}))},
      {"LeftColumn 0", patched(top + 4, Bytes({0}))},
      {"longer than any trail file", "KVPOS1\x1A" + Bytes({0}) + std::string(kTrailImageMax, 0)},
  };
  // Each bad image must load as nothing, stay byte-for-byte as it was, and give way whole to the
  // next store.
  for (const Case& c : cases) {
    sim::SimPc m;
    m.WriteFile("KORVU.POS", c.bytes);
    EXPECT_FALSE(Load(m)) << c.what;
    EXPECT_EQ(m.ReadFile("KORVU.POS"), c.bytes) << c.what << ": reading changes nothing";
    const Trail other{"/d/OTHER.DAT", 1, 2, {}};
    ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), other)) << c.what;
    EXPECT_EQ(Held(m), std::vector<Trail>{other}) << c.what;
  }
  // Cut short anywhere, the file holds no trail.
  for (size_t n = 0; n < good.size(); ++n) {
    sim::SimPc m;
    m.WriteFile("KORVU.POS", good.substr(0, n));
    EXPECT_FALSE(Load(m)) << "cut to " << n;
  }
}

TEST(TrailFile, ALinkIsFollowedAndStaysALink) {
  struct Case {
    const char* what;
    const char* link;    // KORVU.POS in H points here
    const char* target;  // the file that holds the trails, below the test's folder
    bool exists;
  } cases[] = {
      {"in another folder", "../keep/pos", "keep/pos", true},
      {"a file not yet made", "../keep/later", "keep/later", false},
  };
  const Trail other{"/d/OTHER.DAT", 1, 2, {{"x", 3, 4}}};
  // KORVU.POS in H is a relative link into keep. Loading follows it, and storing writes the target
  // while the link keeps its text.
  for (const Case& c : cases) {
    sim::SimPc m;
    fs::create_directories(m.Path("H"));
    fs::create_directories(m.Path("keep"));
    if (c.exists) m.WriteFile(c.target, HandImage());
    ASSERT_EQ(::symlink(c.link, m.Path("H/KORVU.POS").c_str()), 0);
    const std::string folder = m.Path("H");
    EXPECT_EQ(
        LoadTrail(m.pc(), folder, kTrail.DataFilePath, kTrail.DataFileSize, kTrail.DataFileTime)
            .has_value(),
        c.exists)
        << c.what;
    ASSERT_TRUE(StoreTrail(m.pc(), folder, other)) << c.what;
    EXPECT_TRUE(fs::is_symlink(m.Path("H/KORVU.POS"))) << c.what;
    EXPECT_EQ(fs::read_symlink(m.Path("H/KORVU.POS")).string(), c.link) << c.what;
    const std::vector<Trail> want =
        c.exists ? std::vector<Trail>{other, kTrail} : std::vector<Trail>{other};
    // The new trail goes first, ahead of any trail already in the target.
    EXPECT_EQ(Held(m, c.target), want) << c.what;
    // No spare is left in either folder.
    EXPECT_EQ(Spares(m.Path("H")) + Spares(m.Path("keep")), 0) << c.what;
  }
}

TEST(TrailFile, WhatIsNoRegularFileIsNeitherReadNorWritten) {
  // Each kind of non-regular file at KORVU.POS must stay that kind, and no spare may be left
  // beside it.
  for (const sim::NotRegular& c : sim::NotRegularFiles()) {
    sim::SimPc m;
    const std::string at = m.Path("KORVU.POS");
    c.make(at, m.dir(), "/dev/zero");
    EXPECT_FALSE(Load(m)) << c.what;  // and returns: a FIFO is never waited on
    EXPECT_FALSE(StoreTrail(m.pc(), m.dir(), kTrail)) << c.what;
    EXPECT_EQ(Stat(at, false).st_mode & S_IFMT, c.kind) << c.what;
    EXPECT_EQ(Spares(m.dir()), 0) << c.what;
  }
}

TEST(TrailFile, TheNewFileKeepsTheMode) {
  for (mode_t mode : {0600, 0640, 0604}) {
    sim::SimPc m;
    m.WriteFile("KORVU.POS", HandImage());
    const std::string at = m.Path("KORVU.POS");
    ASSERT_EQ(::chmod(at.c_str(), mode), 0);
    // The store must replace the file with a new inode that keeps the old mode.
    const struct stat before = Stat(at);
    ASSERT_TRUE(StoreTrail(m.pc(), m.dir(), Trail{"/d/B.DAT", 1, 1, {}}));
    const struct stat after = Stat(at);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced whole, not rewritten";
    EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(Held(m).size(), 2u);
  }
}

TEST(TrailFile, AFileTheUserMayNotWriteIsLeftAlone) {
  // A folder open to everyone and a read-only folder. The file itself is 0444 in both.
  for (mode_t folder : {0777, 0555}) {
    sim::SimPc m;
    // Opens the test folder so that the other user can reach H.
    fs::permissions(m.dir(), static_cast<fs::perms>(0755));
    fs::create_directories(m.Path("H"));
    m.WriteFile("H/KORVU.POS", HandImage());
    ASSERT_EQ(::chmod(m.Path("H/KORVU.POS").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m.Path("H").c_str(), folder), 0);
    {
      sim::AsUser user;
      if (!user.ok()) GTEST_SKIP() << "root here may not take another user's rights";
      // As another user, loading still works but storing is refused.
      EXPECT_TRUE(LoadTrail(m.pc(), m.Path("H"), kTrail.DataFilePath, kTrail.DataFileSize,
                            kTrail.DataFileTime))
          << std::oct << folder;
      EXPECT_FALSE(StoreTrail(m.pc(), m.Path("H"), Trail{"/d/B.DAT", 1, 1, {}}))
          << std::oct << folder;
    }
    ::chmod(m.Path("H").c_str(), 0755);
    // The file is unchanged and no spare was made.
    EXPECT_EQ(m.ReadFile("H/KORVU.POS"), HandImage()) << std::oct << folder;
    EXPECT_EQ(Spares(m.Path("H")), 0) << std::oct << folder;
  }
}

TEST(TrailFile, AFailedWriteLeavesTheOldFileWholeAndNoSpare) {
  struct Case {
    const char* what;
    pc::FileOp op;
    const char* on;  // the part of the name the fault is for
    pc::FileFault fault;
    bool inPlace;  // no spare can be made: the file itself is written
  } cases[] = {
      {"short write (full disk or file-size limit)", pc::FileOp::kWrite, "KORVU.$", {0, 10}, false},
      {"write error", pc::FileOp::kWrite, "KORVU.$", {29, -1}, false},
      {"close error", pc::FileOp::kClose, "KORVU.$", {29, -1}, false},
      {"rename refused", pc::FileOp::kRename, "KORVU.$", {5, -1}, false},
      {"short write in place", pc::FileOp::kWrite, "KORVU.POS", {0, 10}, true},
  };
  for (const Case& c : cases) {
    sim::SimPc m;
    m.WriteFile("KORVU.POS", HandImage());
    // When creating the spare KORVU.$ is refused, the store writes KORVU.POS itself. A short write
    // there removes the file rather than leave part of it.
    if (c.inPlace) m.host().FailFile(pc::FileOp::kCreate, "KORVU.$", {5, -1}, 1, 1000);
    m.host().FailFile(c.op, c.on, c.fault, 1, 1000);
    EXPECT_FALSE(StoreTrail(m.pc(), m.dir(), Trail{"/d/B.DAT", 1, 1, {}})) << c.what;
    if (c.inPlace) {
      EXPECT_FALSE(m.Exists("KORVU.POS")) << c.what << ": no partial file";
    } else {
      EXPECT_EQ(m.ReadFile("KORVU.POS"), HandImage()) << c.what;
    }
    // No spare is left, and ioResult is back to 0 after the failure.
    EXPECT_EQ(Spares(m.dir()), 0) << c.what;
    EXPECT_EQ(m.pc().ioResult, 0) << c.what;
  }
}

TEST(TrailFile, AFailedReadIsNoTrail) {
  sim::SimPc m;
  m.WriteFile("KORVU.POS", HandImage());
  // One failed read gives no trail, and the next Load reads the file well.
  m.host().FailFile(pc::FileOp::kRead, "KORVU.POS", {30, -1}, 1, 1);
  EXPECT_FALSE(Load(m));
  EXPECT_TRUE(Load(m)) << "the next read goes well";
  m.host().FailFile(pc::FileOp::kRead, "KORVU.POS", {0, 5}, 1, 1);
  EXPECT_TRUE(Load(m)) << "a short count is read on from where it stopped";
}

}  // namespace
}  // namespace korvu

// KORVU.IDX: its layout byte for byte, the checksum, every rule a cache must
// pass to be used, and the reader's starts with and without it.
#include "reader/index_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/reader/startup_support.h"
#include "tests/reader/view_machine.h"
#include "tests/support/file_size_limit.h"
#include "toolkit/hosts/sim_host.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::ExampleData;
using testing::RunInReader;

struct Record {
  std::string name;
  uint32_t start, length;
  uint8_t more = 255;  // 255: 1 when another record follows, else 0
};

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A cache image; the checksum is computed over what comes before it.
std::string Image(const std::vector<Record>& records, const std::string& path, uint32_t size,
                  uint32_t time) {
  std::string img;
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    img += Le32(r.start) + Le32(r.length);
    img += static_cast<char>(r.name.size());
    img += r.name;
    img += static_cast<char>(r.more != 255 ? r.more : (i + 1 < records.size() ? 1 : 0));
  }
  img += static_cast<char>(path.size());
  img += path + Le32(size) + Le32(time);
  img += Le32(IndexChecksum(reinterpret_cast<const uint8_t*>(img.data()),
                            static_cast<uint32_t>(img.size())));
  return img;
}

// The reader's runs in one folder: each start is a fresh PC whose program
// lives in that folder, beside the magazine and the cache.
class Folder {
 public:
  Folder() { home_.WriteFile("EKLA.DAT", ExampleData()); }
  sim::SimPc& home() { return home_; }
  std::string Path(const std::string& name) { return home_.Path(name); }
  // The data file's full path and its find result, as the cache records them.
  std::string DataPath(const std::string& name = "EKLA.DAT") {
    std::string full;
    int err = 0;
    home_.pc().ResolvePath(Path(name), full, err, false);
    return full;
  }
  pc::FindResult Found(const std::string& name = "EKLA.DAT") {
    pc::FindResult f;
    home_.pc().FindFirst(Path(name), 0x3F, f);
    return f;
  }
  // A start that ends at once with Alt-D; returns the console output. The
  // machine stays until the next start, so its host can be looked at.
  std::string Start(std::vector<std::string> args = {},
                    std::unique_ptr<testing::SnapHost> host = nullptr) {
    last_ = std::make_unique<sim::SimPc>(host ? std::move(host)
                                              : std::make_unique<testing::SnapHost>());
    sim::SimPc& sim = *last_;
    sim.SetProgramPath(Path("KORVU.EXE"));
    sim.pc().SetCurrentDirectory(home_.dir());
    sim.SetArgs(std::move(args));
    sim.host().AltLetter('d');
    EXPECT_EQ(sim.Run(&ReaderMain), 0);
    EXPECT_TRUE(sim.host().ScriptDone());
    return sim.host().consoleLog;
  }
  // The text rows of the article the last start showed.
  std::string Shown() {
    auto& screens = static_cast<testing::SnapHost&>(last_->host()).screens;
    std::string text;
    if (screens.empty()) return text;
    for (int row = 2; row <= 24; ++row) text += screens.back().Row(row) + "\n";
    return text;
  }
  std::string Cache() { return home_.ReadFile("KORVU.IDX"); }

 private:
  sim::SimPc home_;
  std::unique_ptr<sim::SimPc> last_;
};

bool Scanned(const std::string& log) {
  return Contains(log, "Reading Ekla data from ");
}
bool FromCache(const std::string& log) {
  return Contains(log, "Reading index ");
}

TEST(IndexCache, ExampleOfFortyBytes) {
  sim::SimPc sim;
  Reader r(sim.pc());
  RunInReader(sim, r, [&](Reader& rd) {
    rd.data.ProgramDirectory = sim.dir() + "/";
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    static uint8_t name[] = {5, 'i', 'n', 'd', 'e', 'x'};
    static ArticleEntry entry;
    entry.Name = name;
    entry.Start = 7;
    entry.Length = 9;
    rd.data.Directory = {&entry, &entry};
    rd.data.DataFilePath = "/ab/EKLA.DAT";  // 12 characters
    rd.data.DataFileSize = 16;
    rd.data.DataFileTime = 0x5A8C6E21;
    WriteIndexFile(rd);
  });
  const std::string img = sim.ReadFile("KORVU.IDX");
  ASSERT_EQ(img.size(), 40u);
  const std::string body = Le32(7) + Le32(9) + "\x05index" + std::string(1, '\0') +
                           "\x0c/ab/EKLA.DAT" + Le32(16) + Le32(0x5A8C6E21);
  ASSERT_EQ(body.size(), 36u);
  EXPECT_EQ(img.substr(0, 36), body);
  uint16_t words = 0xEF12;
  for (int i = 0; i < 36; i += 2)
    words = static_cast<uint16_t>(
        words + (static_cast<uint8_t>(body[i]) | static_cast<uint8_t>(body[i + 1]) << 8));
  const auto* p = reinterpret_cast<const uint8_t*>(img.data());
  const uint32_t sum = IndexChecksum(p, 36);
  EXPECT_EQ(sum & 0xFFFF, words);
  EXPECT_EQ(img.substr(36), Le32(sum));
}

TEST(IndexCache, ChecksumStartValuesAndAnOddLastByte) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(IndexChecksum(bytes, 0), 0xABCDEF12u);
  EXPECT_EQ(IndexChecksum(bytes, 7), IndexChecksum(bytes, 6));  // a last odd byte is not used
  uint8_t changed[] = {1, 2, 3, 4, 5, 6, 99};
  EXPECT_EQ(IndexChecksum(changed, 7), IndexChecksum(bytes, 7));
  changed[6] = 7;
  changed[1] = 3;  // the high byte of a word: both sums move
  EXPECT_NE(IndexChecksum(changed, 7) >> 16, IndexChecksum(bytes, 7) >> 16);
  EXPECT_NE(IndexChecksum(changed, 7) & 0xFFFF, IndexChecksum(bytes, 7) & 0xFFFF);
  // Swapping two words keeps the word sum but not the table sum.
  const uint8_t a[] = {1, 2, 3, 4}, b[] = {3, 4, 1, 2};
  EXPECT_EQ(IndexChecksum(a, 4) & 0xFFFF, IndexChecksum(b, 4) & 0xFFFF);
  EXPECT_NE(IndexChecksum(a, 4) >> 16, IndexChecksum(b, 4) >> 16);
}

TEST(IndexCache, SecondStartReadsTheCacheAndATouchedDataFileIsScannedAgain) {
  Folder f;
  std::string log = f.Start();
  EXPECT_TRUE(Scanned(log));
  EXPECT_TRUE(Contains(log, "Creating index " + f.Path("KORVU.IDX")));
  const std::string first = f.Cache();
  const pc::FindResult data = f.Found();
  EXPECT_EQ(first, Image({{"index", 7, 9}}, f.DataPath(), data.size, data.time));

  log = f.Start();
  EXPECT_TRUE(Contains(log, "Reading index " + f.Path("KORVU.IDX")));
  EXPECT_FALSE(Scanned(log));
  EXPECT_FALSE(Contains(log, "Creating index"));
  EXPECT_TRUE(Contains(f.Shown(), "Hello"));  // the index article was read from the data file

  // Touched: same size, another time stamp.
  std::filesystem::last_write_time(
      f.Path("EKLA.DAT"),
      std::filesystem::last_write_time(f.Path("EKLA.DAT")) + std::chrono::hours(30));
  log = f.Start();
  EXPECT_TRUE(FromCache(log));  // it was read, and rejected
  EXPECT_TRUE(Scanned(log));
  EXPECT_NE(f.Cache(), first);
  EXPECT_EQ(f.Cache(), Image({{"index", 7, 9}}, f.DataPath(), data.size, f.Found().time));
  EXPECT_FALSE(Scanned(f.Start()));
}

// Records the file steps the reader takes.
class StepHost : public testing::SnapHost {
 public:
  std::vector<std::pair<pc::FileOp, std::string>> steps;
  pc::FileFault Fault(pc::FileOp op, const std::string& path) override {
    steps.emplace_back(op, path);
    return SnapHost::Fault(op, path);
  }
  bool Opened(const std::string& tail) const {
    for (const auto& [op, path] : steps)
      if (op == pc::FileOp::kOpen && path.size() >= tail.size() &&
          path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    return false;
  }
};

// A valid cache of exactly `size` bytes: "index" and fillers.
std::string CacheOfSize(Folder& f, size_t size) {
  const std::string path = f.DataPath();
  const pc::FindResult d = f.Found();
  std::vector<Record> records = {{"index", 7, 9}};
  long rest = static_cast<long>(size) - 15 - 13 - static_cast<long>(path.size());
  int n = 0;
  while (rest > 2 * 265) {
    records.push_back({std::string(255, static_cast<char>('a' + n++ % 26)), 7, 9});
    rest -= 265;
  }
  const long l1 = (rest - 20) / 2, l2 = rest - 20 - l1;
  records.push_back({std::string(l1, 'y'), 7, 9});
  records.push_back({std::string(l2, 'z'), 7, 9});
  std::string img = Image(records, path, d.size, d.time);
  EXPECT_EQ(img.size(), size);
  return img;
}

TEST(IndexCache, CacheOf40959BytesIsReadAnd40960IsNotOpened) {
  for (size_t size : {size_t{40959}, size_t{40960}}) {
    Folder f;
    f.home().WriteFile("KORVU.IDX", CacheOfSize(f, size));
    auto host = std::make_unique<StepHost>();
    StepHost* steps = host.get();
    const std::string log = f.Start({}, std::move(host));
    EXPECT_EQ(Scanned(log), size == 40960) << size;
    EXPECT_EQ(steps->Opened("/KORVU.IDX"), size == 40959) << size;
  }
}

TEST(IndexCache, DirectoryTooLargeForTheImageIsNotWritten) {
  Folder f;
  std::string data = ExampleData();
  for (int i = 0; i < 2000; ++i)
    data +=
        "\xFE"
        "article number " +
        std::to_string(i) + "\xFE\r\ntext\r\n";
  f.home().WriteFile("EKLA.DAT", data);
  EXPECT_TRUE(Scanned(f.Start()));
  EXPECT_FALSE(f.home().Exists("KORVU.IDX"));
  EXPECT_TRUE(Scanned(f.Start()));
}

TEST(IndexCache, NamedDataFileIsNotServedFromACacheOfAnother) {
  Folder f;
  f.home().WriteFile("OTHER.DAT", "\xFEindex\xFE\r\nAnother magazine\r\n");
  EXPECT_TRUE(Scanned(f.Start()));  // the cache now describes EKLA.DAT
  std::string log = f.Start({"OTHER.DAT"});
  EXPECT_TRUE(Contains(log, "Reading Ekla data from OTHER.DAT"));
  EXPECT_TRUE(Contains(f.Shown(), "Another magazine"));
  log = f.Start({"OTHER.DAT"});  // and now it describes OTHER.DAT
  EXPECT_FALSE(Scanned(log));
  EXPECT_TRUE(Contains(f.Shown(), "Another magazine"));
  log = f.Start();  // a start without a name takes the file the cache names
  EXPECT_FALSE(Scanned(log));
  EXPECT_TRUE(Contains(f.Shown(), "Another magazine"));
}

TEST(IndexCache, ARememberedDataFileThatChangedGivesWayToTheOneBesideTheProgram) {
  Folder f;
  f.home().WriteFile("OTHER.DAT", "\xFEindex\xFE\r\nAnother magazine\r\n");
  f.Start({"OTHER.DAT"});
  f.home().WriteFile("OTHER.DAT", "\xFEindex\xFE\r\nAnother magazine, changed\r\n");
  std::string log = f.Start();
  EXPECT_TRUE(Contains(log, "Reading Ekla data from " + f.DataPath()));
  EXPECT_TRUE(Contains(f.Shown(), "Hello"));
  log = f.Start();  // and EKLA.DAT is the one remembered now
  EXPECT_FALSE(Scanned(log));
  EXPECT_TRUE(Contains(f.Shown(), "Hello"));
  log = f.Start({"OTHER.DAT"});  // named again, the changed file is scanned anew
  EXPECT_TRUE(Contains(log, "Reading Ekla data from OTHER.DAT"));
  EXPECT_TRUE(Contains(f.Shown(), "Another magazine, changed"));
}

TEST(IndexCache, ADataFileWhosePathIsTooLongIsNotRemembered) {
  Folder f;
  const std::string name = std::string(130, 'a') + "/" + std::string(130, 'b') + "/OTHER.DAT";
  f.home().WriteFile(name, "\xFEindex\xFE\r\nAnother magazine\r\n");
  f.Start();  // EKLA.DAT is remembered
  const std::string before = f.Cache();
  f.Start({name});
  EXPECT_TRUE(Contains(f.Shown(), "Another magazine"));
  EXPECT_EQ(f.Cache(), before);
  EXPECT_FALSE(Scanned(f.Start()));
  EXPECT_TRUE(Contains(f.Shown(), "Hello"));
}

TEST(IndexCache, CacheThatCannotBeWrittenLeavesNothingAndSaysNothing) {
  struct Case {
    const char* name;
    pc::FileOp op;
    pc::FileFault fault;
  };
  const std::vector<Case> cases = {
      {"create", pc::FileOp::kCreate, {5, -1}},
      {"short write", pc::FileOp::kWrite, {0, 10}},
      {"failed write", pc::FileOp::kWrite, {5, -1}},
      {"close", pc::FileOp::kClose, {5, -1}},
  };
  for (const Case& c : cases) {
    Folder f;
    auto host = std::make_unique<testing::SnapHost>();
    host->FailFile(c.op, "KORVU.IDX", c.fault);
    const std::string log = f.Start({}, std::move(host));
    EXPECT_FALSE(f.home().Exists("KORVU.IDX")) << c.name;
    EXPECT_TRUE(Contains(f.Shown(), "Hello")) << c.name;
    EXPECT_FALSE(Contains(log, "access denied")) << c.name;
    EXPECT_FALSE(Contains(log, "runtime error")) << c.name;
  }
}

// A file-size limit below the cache's size: the short cache is deleted and
// the article is shown as without one.
TEST(IndexCache, AFileSizeLimitLeavesNoShortCache) {
  Folder f;
  sim::ForkInPlace();
  EXPECT_EXIT(
      {
        sim::LimitFileSize(16);
        f.Start();
        _exit(Contains(f.Shown(), "Hello") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(f.home().Exists("KORVU.IDX"));
  // Without the limit the next start writes it.
  EXPECT_TRUE(Scanned(f.Start()));
  EXPECT_TRUE(f.home().Exists("KORVU.IDX"));
}

// Makes a link at KORVU.IDX right before the cache is created, as another
// process could between the delete and the create.
class RaceHost : public testing::SnapHost {
 public:
  std::string victim;
  pc::FileFault Fault(pc::FileOp op, const std::string& path) override {
    if (op == pc::FileOp::kCreate && path.ends_with("/KORVU.IDX") && !victim.empty()) {
      EXPECT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
      victim.clear();
    }
    return SnapHost::Fault(op, path);
  }
};

TEST(IndexCache, CreatedNewNeverThroughALinkNorOverAFileOfAnyCase) {
  struct Case {
    const char* what;
    const char* link;   // a link to "victim" made before the start, or none
    bool stale;         // a stale KORVU.IDX is there
    bool undeletable;   // its delete fails
    bool race;          // a link to "victim" appears at KORVU.IDX after the delete
    const char* cache;  // KORVU.IDX after the run: "none", "stale" or "new"
  } cases[] = {
      {"a link korvu.idx beside KORVU.IDX", "korvu.idx", true, false, false, "none"},
      {"a KORVU.IDX that cannot be deleted", nullptr, true, true, false, "stale"},
      {"a link made between delete and create", nullptr, true, false, true, "none"},
      // The delete takes the one file of that name, a link itself, never what it points to.
      {"a link Korvu.Idx alone", "Korvu.Idx", false, false, false, "new"},
  };
  for (const Case& c : cases) {
    Folder f;
    f.home().WriteFile("victim", "precious");
    if (c.stale) f.home().WriteFile("KORVU.IDX", "stale");
    if (c.link) {
      ASSERT_EQ(::symlink(f.Path("victim").c_str(), f.Path(c.link).c_str()), 0);
    }
    auto host = std::make_unique<RaceHost>();
    if (c.undeletable) host->FailFile(pc::FileOp::kDelete, "KORVU.IDX", {5, -1}, 1, 10);
    if (c.race) host->victim = f.Path("victim");
    const std::string log = f.Start({}, std::move(host));
    EXPECT_TRUE(Scanned(log)) << c.what;
    EXPECT_TRUE(Contains(f.Shown(), "Hello")) << c.what;
    EXPECT_EQ(f.home().ReadFile("victim"), "precious") << c.what;
    const std::string cache = c.cache;
    namespace fs = std::filesystem;
    const bool plain = fs::is_regular_file(fs::symlink_status(f.Path("KORVU.IDX")));
    EXPECT_EQ(plain, cache != "none") << c.what;
    if (cache == "stale") {
      EXPECT_EQ(f.Cache(), "stale") << c.what;
    }
    if (cache == "new") {
      const pc::FindResult d = f.Found();
      EXPECT_EQ(f.Cache(), Image({{"index", 7, 9}}, f.DataPath(), d.size, d.time)) << c.what;
    }
    if (c.link && cache == "none") {
      EXPECT_TRUE(fs::is_symlink(f.Path(c.link))) << c.what;
    }
    if (c.race) {
      EXPECT_TRUE(fs::is_symlink(f.Path("KORVU.IDX"))) << c.what;
    }
  }
}

TEST(IndexCache, ProgramFolderThatCannotBeWrittenHasNoCache) {
  Folder f;
  sim::SimPc sim(std::make_unique<testing::SnapHost>());
  sim.SetProgramPath(f.Path("bin/KORVU.EXE"));  // a folder that is not there
  sim.pc().SetCurrentDirectory(f.home().dir());
  sim.SetArgs({"EKLA.DAT"});
  sim.host().AltLetter('d');
  EXPECT_EQ(sim.Run(&ReaderMain), 0);
  EXPECT_TRUE(sim.host().ScriptDone());
  EXPECT_TRUE(Contains(static_cast<testing::SnapHost&>(sim.host()).screens.back().Row(3), "Hello"));
  EXPECT_FALSE(f.home().Exists("bin"));
}

// ReadIndexFile alone on a cache file in the program's folder.
bool Accepted(Folder& f, const std::string& img, Reader* out = nullptr) {
  f.home().WriteFile("KORVU.IDX", img);
  sim::SimPc sim;
  sim.pc().SetCurrentDirectory(f.home().dir());
  auto r = std::make_unique<Reader>(sim.pc());
  bool ok = false;
  RunInReader(sim, *r, [&](Reader& rd) {
    rd.data.ProgramDirectory = f.home().dir() + "/";
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    ok = ReadIndexFile(rd);
    if (out) {
      out->data.DataFilePath = rd.data.DataFilePath;
      std::string names;
      for (ArticleEntry* e = rd.data.Directory.First; e; e = e->Next)
        names += std::string(e->NameView()) + ":" + std::to_string(e->Start) + ":" +
                 std::to_string(e->Length) + " ";
      out->data.ProgramDirectory = names;  // the entries, for the caller to look at
    }
  });
  return ok;
}

TEST(IndexCache, EveryBrokenCacheIsRejected) {
  Folder f;
  const std::string path = f.DataPath();
  const pc::FindResult d = f.Found();
  const std::vector<Record> two = {{"index", 7, 9}, {"two", 0, 3}};
  const std::string good = Image(two, path, d.size, d.time);

  sim::SimPc scratch;
  Reader seen(scratch.pc());
  ASSERT_TRUE(Accepted(f, good, &seen));
  EXPECT_EQ(seen.data.DataFilePath, path);
  EXPECT_EQ(seen.data.ProgramDirectory, "index:7:9 two:0:3 ");

  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(Accepted(f, good.substr(0, n))) << "cut to " << n;
  EXPECT_FALSE(Accepted(f, good + "x")) << "a byte too many";

  auto with = [&](size_t at, char byte) {
    std::string s = good;
    s[at] = byte;
    return s;
  };
  const size_t more1 = 15 - 1, more2 = 15 + 13 - 1, pathAt = 15 + 13;
  EXPECT_FALSE(Accepted(f, with(more2, 1))) << "the last more byte set";
  EXPECT_FALSE(Accepted(f, with(more1, 0))) << "the first more byte clear";
  EXPECT_FALSE(Accepted(f, with(15 + 8, 3 + 100))) << "a name running past the end";
  EXPECT_FALSE(Accepted(f, with(pathAt, static_cast<char>(path.size() + 1))))
      << "path past the end";
  EXPECT_FALSE(Accepted(f, with(pathAt, static_cast<char>(255)))) << "path length 255";
  EXPECT_TRUE(Accepted(f, Image({{"index", 7, 9, 7}, {"two", 0, 3}}, path, d.size, d.time)))
      << "any non-zero more byte counts as 1";

  const uint32_t sum = IndexChecksum(reinterpret_cast<const uint8_t*>(good.data()),
                                     static_cast<uint32_t>(good.size() - 4));
  for (uint32_t off : {sum + 1, sum - 1, sum + 0x10000, sum - 0x10000})
    EXPECT_FALSE(Accepted(f, good.substr(0, good.size() - 4) + Le32(off))) << "checksum " << off;

  struct Case {
    const char* name;
    std::string img;
  };
  const std::vector<Case> cases = {
      {"no index", Image({{"Index", 7, 9}, {"two", 0, 3}}, path, d.size, d.time)},
      {"other size", Image(two, path, d.size + 1, d.time)},
      {"other time", Image(two, path, d.size, d.time + 1)},
      {"data file missing", Image(two, path + "X", d.size, d.time)},
      {"a wildcard path", Image(two, path.substr(0, path.size() - 3) + "D?T", d.size, d.time)},
      {"a path with a NUL", Image(two, path + std::string(1, '\0') + "x", d.size, d.time)},
      {"an empty path", Image(two, "", d.size, d.time)},
      {"nothing but the trailer", Image({}, path, d.size, d.time)},
      {"empty file", ""},
  };
  for (const Case& c : cases) EXPECT_FALSE(Accepted(f, c.img)) << c.name;
}

}  // namespace
}  // namespace korvu

// The data file as the scan sees it, and the directory it builds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "reader/messages.h"
#include "reader/text_input.h"
#include "tests/reader/startup_support.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::RunInReader;

// One directory entry as compared here: the article name, the offset just past its header's
// closing marker, and its length in bytes up to the next marker or the end of the text.
struct Entry {
  std::string name;
  uint32_t start, length;
  bool operator==(const Entry&) const = default;
};

// Lets gtest show a differing entry field by field.
void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.name << ", " << e.start << ", " << e.length << "}";
}

// Scans bytes as EKLA.DAT and returns the directory in order.
std::vector<Entry> Scan(const std::string& bytes, int* status = nullptr) {
  // Each call scans in a fresh simulated PC, giving ScanDataFile a file buffer taken from that
  // PC's heap and the name EKLA.DAT.
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", bytes);
  Reader r(sim.pc());
  int st = RunInReader(sim, r, [&](Reader& rd) {
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    rd.data.DataFilePath = "EKLA.DAT";
    ScanDataFile(rd);
  });
  if (status) *status = st;
  std::vector<Entry> out;
  // The directory is a list linked through Next from First; a nonempty one must end with Last.
  for (ArticleEntry* e = r.data.Directory.First; e; e = e->Next)
    out.push_back({std::string(e->NameView()), e->Start, e->Length});
  if (!out.empty()) {
    EXPECT_EQ(r.data.Directory.Last->Next, nullptr);
  }
  return out;
}

// Two FE markers around a name make an article header.
std::string Fe(const std::string& name) {
  return "\xFE" + name + "\xFE";
}

TEST(DatafileScan, BuildsTheDirectory) {
  const std::string longLine = std::string(260, 'x') + Fe("late");
  // In the first case the header takes bytes 0 to 6, so the article starts at 7 and its 9 bytes
  // run to the end, the header line's CRLF included. Only CR ends a line, and only the first 255
  // characters of a line are searched for markers.
  struct Case {
    const char* what;
    std::string data;
    std::vector<Entry> want;
  } cases[] = {
      {"the example", Fe("index") + "\r\nHello\r\n", {{"index", 7, 9}}},
      {"two headers in a row",
       Fe("a") + "rest\r\n" + Fe("b") + "\r\nB\r\n",
       {{"a", 3, 6}, {"b", 12, 5}}},
      {"text before the first header", "junk\r\n" + Fe("a") + "\r\nX", {{"a", 9, 3}}},
      {"marker past column 255",
       Fe("a") + "\r\n" + longLine + "\r\n",
       {{"a", 3, static_cast<uint32_t>(2 + longLine.size() + 2)}}},
      {"lf-only lines are one line",
       Fe("a") + "\n" + std::string(300, 'y') + "\n" + Fe("b"),
       {{"a", 3, static_cast<uint32_t>(1 + 300 + 1 + 3)}}},
      {"a single marker ends the article",
       Fe("a") + "\r\nA\r\nxx\xFEyy\r\n" + Fe("b") + "\r\n",
       {{"a", 3, 7}, {"b", 18, 2}}},
      {"a single marker before any header", "\xFE\r\nplain\r\n", {}},
      {"only single markers", "\xFE\r\n\xFE\r\n\xFE", {}},
      {"ctrl-z ends the text", Fe("a") + "\r\nA\x1A" + Fe("b") + "\r\n", {{"a", 3, 3}}},
      {"ctrl-z right at the start", "\x1A" + Fe("a"), {}},
      {"adjacent markers give an empty name", "\xFE\xFE\r\nT", {{"", 2, 3}}},
      {"third marker is text",
       Fe("a") + "b\xFE"
                 "c\r\n",
       {{"a", 3, 5}}},
      {"characters before the marker belong to the article before",
       Fe("a") + "\r\nAB" + Fe("b"),
       {{"a", 3, 4}, {"b", 10, 0}}},
      {"no line end at the end", Fe("a") + "tail", {{"a", 3, 4}}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.data), c.want) << c.what;
}

// The scan written the slow way: one line at a time over the whole text.
std::vector<Entry> ReferenceScan(const std::string& d) {
  std::vector<Entry> dir;
  bool open = false;
  size_t end = d.find('\x1A');
  if (end == std::string::npos) end = d.size();
  size_t pos = 0;
  while (pos < end) {
    size_t cr = d.find('\r', pos);
    size_t stop = std::min(cr == std::string::npos ? end : cr, end);
    std::string line = d.substr(pos, std::min<size_t>(stop - pos, 255));
    size_t next = stop;
    if (stop < end && d[stop] == '\r') {
      ++next;
      if (next < end && d[next] == '\n') ++next;
    }
    size_t p = line.find('\xFE');
    if (p != std::string::npos) {
      // The length runs up to the marker itself, so bytes before it on the same line stay with the
      // earlier article, as "AB" gives a length of 4.
      if (open) dir.back().length = static_cast<uint32_t>(pos + p - dir.back().start);
      open = false;
      size_t q = line.find('\xFE', p + 1);
      if (q != std::string::npos) {
        dir.push_back({line.substr(p + 1, q - p - 1), static_cast<uint32_t>(pos + q + 1), 0});
        open = true;
      }
    }
    pos = next;
  }
  // An article still open at the end runs to the 1Ah or to the last byte.
  if (open) dir.back().length = static_cast<uint32_t>(end - dir.back().start);
  return dir;
}

TEST(DatafileScan, MatchesTheLineByLineReadingOnRandomText) {
  // The fixed seed makes every round repeat. FE and CR appear twice in the alphabet so that they
  // come up more often.
  std::mt19937 rng(99);
  const char alphabet[] = {'\xFE', '\r', '\n', 'a', 'b', ' ', '\xFE', '\r', 'x'};
  for (int round = 0; round < 30; ++round) {
    size_t size = std::uniform_int_distribution<size_t>(0, 130000)(rng);
    // Only every third round can hold 1Ah, with a chance of 3 in about a million for each draw.
    int zChance = round % 3 == 0 ? 200000 : 0;
    int runChance = std::uniform_int_distribution<int>(1, 400)(rng);
    std::string d;
    while (d.size() < size) {
      int k = std::uniform_int_distribution<int>(0, 1000000)(rng);
      if (zChance && k < 3) {
        d.push_back('\x1A');
      } else if (k % runChance == 0) {
        // Runs of up to 400 'r' make lines longer than the 255 characters that are searched.
        d += std::string(std::uniform_int_distribution<int>(1, 400)(rng), 'r');
      } else {
        char c = alphabet[k % sizeof alphabet];
        // Every other round has markers only now and then, so plain lines run long.
        if (round % 2 && c == '\xFE' && k > 2000) c = 'm';
        d.push_back(c);
      }
    }
    ASSERT_EQ(Scan(d), ReferenceScan(d)) << "round " << round;
  }
}

// Fe of 253 characters is 255 bytes, so both markers fit in the searched part and the article
// starts at 255. With 254 characters the closing marker is the 256th, which leaves a lone marker
// and no entry.
TEST(DatafileScan, NamesOfZeroAnd253Characters) {
  const std::string name(253, 'n');
  auto dir = Scan(Fe(name) + "\r\nZ\r\n" + Fe("") + "\r\n");
  ASSERT_EQ(dir.size(), 2u);
  EXPECT_EQ(dir[0].name, name);
  EXPECT_EQ(dir[0].start, 255u);
  EXPECT_EQ(dir[1].name, "");
  // 254 characters push the second marker past the examined part.
  auto cut = Scan(Fe(std::string(254, 'n')) + "\r\n");
  EXPECT_TRUE(cut.empty());
}

TEST(DatafileScan, BinaryJunkNeitherCrashesNorReadsOutside) {
  std::string junk;
  // A linear congruential sequence gives repeatable bytes. 1Ah becomes 1Bh so that all 200000
  // bytes are scanned.
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245 + 12345;
    uint8_t b = static_cast<uint8_t>(x >> 16);
    if (b == 0x1A) b = 0x1B;
    junk.push_back(static_cast<char>(b));
  }
  auto dir = Scan(junk);
  uint32_t end = 0;
  // Entries must come in file order, without overlap, and end within the file.
  for (const auto& e : dir) {
    EXPECT_GE(e.start, end);
    EXPECT_LE(e.start + e.length, junk.size());
    end = e.start + e.length;
  }
  EXPECT_FALSE(dir.empty());
}

TEST(DatafileScan, LargeMagazine) {
  std::string data;
  std::vector<Entry> want;
  const std::string body = std::string(70, 'w') + "\r\n";
  for (int a = 0; a < 5000; ++a) {
    std::string head = Fe("art" + std::to_string(a)) + "\r\n";
    data += head;
    uint32_t start = static_cast<uint32_t>(data.size()) - 2;
    for (int l = 0; l < 56; ++l) data += body;
    want.push_back({"art" + std::to_string(a), start, static_cast<uint32_t>(data.size()) - start});
  }
  ASSERT_GT(data.size(), 20u * 1000 * 1000);
  EXPECT_EQ(Scan(data), want);
}

// A header whose markers, line end or the line end before it fall on the
// border between two of the scan's blocks is read as anywhere else.
TEST(DatafileScan, HeadersAcrossTheBlockBorder) {
  // For each offset from nine before the block size to two past it, filler brings the second
  // header's first marker to exactly that offset. Lines of 62 bytes are added while more than 200
  // bytes remain, then one line of 'y' ends in CRLF right before it. So index has length at−7 and
  // next starts at at+6.
  for (uint32_t at = kScanBlockSize - 9; at <= kScanBlockSize + 2; ++at) {
    std::string data = Fe("index") + "\r\n";
    while (at - data.size() > 200) data += std::string(60, 'x') + "\r\n";
    data += std::string(at - data.size() - 2, 'y') + "\r\n";
    data += Fe("next") + "\r\nbody\r\n";
    const auto size = static_cast<uint32_t>(data.size());
    EXPECT_EQ(Scan(data),
              (std::vector<Entry>{{"index", 7, at - 7}, {"next", at + 6, size - at - 6}}))
        << at;
  }
}

// Lookup is exact and case-sensitive, and it returns the first of the two articles called "index",
// at 7. "Index" starts at 17, after the first header and its text fill 10 bytes.
TEST(DatafileScan, FindArticleComparesExactly) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", Fe("index") + "1\r\n" + Fe("Index") + "2\r\n" + Fe("index") + "3");
  Reader r(sim.pc());
  RunInReader(sim, r, [](Reader& rd) {
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    rd.data.DataFilePath = "EKLA.DAT";
    ScanDataFile(rd);
  });
  ASSERT_NE(FindArticle(r, "index"), nullptr);
  EXPECT_EQ(FindArticle(r, "index")->Start, 7u);
  EXPECT_EQ(FindArticle(r, "Index")->Start, 17u);
  EXPECT_EQ(FindArticle(r, "INDEX"), nullptr);
  EXPECT_EQ(FindArticle(r, "inde"), nullptr);
  EXPECT_EQ(FindArticle(r, ""), nullptr);
}

TEST(DatafileScan, ExpandsThePath) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", testing::ExampleData());
  Reader r(sim.pc());
  RunInReader(sim, r, [](Reader& rd) {
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    rd.data.DataFilePath = "ekla.dat";
    ScanDataFile(rd);
  });
  // A path given in lower case is stored as the full host path of the file as it exists.
  EXPECT_EQ(r.data.DataFilePath, sim.Path("EKLA.DAT"));
}

TEST(DatafileScan, LongPathsAreHeldWhole) {
  // Folders whose path passes 255 characters, and one near the host's limit.
  for (size_t depth : {300u, 3900u}) {
    std::string rel;
    while (rel.size() < depth) rel += std::string(40, 'd') + "/";
    for (bool named : {true, false}) {
      sim::SimPc sim;
      sim.WriteFile(rel + "EKLA.DAT", testing::ExampleData());
      if (named) {
        sim.SetArgs({sim.Path(rel + "ekla.dat")});
      } else {
        sim.SetProgramPath(sim.Path(rel + "KORVU.EXE"));  // EKLA.DAT beside the program
      }
      sim.SetEnv("KESP", "V");  // console output: the article's text passes through the log
      sim.host().Key(27);
      EXPECT_EQ(testing::RunReader(sim), 0) << depth << named;
      const std::string& log = sim.host().consoleLog;
      EXPECT_FALSE(Contains(log, "not found")) << depth << named;
      EXPECT_FALSE(Contains(log, "Insert disk")) << depth << named;
      EXPECT_TRUE(Contains(log, "Hello")) << depth << named;
    }
  }
}

TEST(DatafileScan, ALongPathIsShortenedInMessagesOnly) {
  sim::SimPc sim;
  std::string rel;
  while (rel.size() < 600) rel += std::string(40, 'd') + "/";
  sim.WriteFile(rel + "EKLA.DAT", testing::ExampleData());
  Reader r(sim.pc());
  RunInReader(sim, r, [&](Reader& rd) {
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    rd.data.DataFilePath = rel + "EKLA.DAT";
    ScanDataFile(rd);
  });
  // The stored path stays whole, while the message shows its first 20 characters, "..." and its
  // end. ShownPath returns a short path unchanged and caps a long one at 160 characters.
  EXPECT_EQ(r.data.DataFilePath, sim.Path(rel + "EKLA.DAT"));
  EXPECT_TRUE(
      Contains(sim.host().consoleLog, "Reading Ekla data from " + rel.substr(0, 20) + "..."));
  EXPECT_TRUE(Contains(sim.host().consoleLog, "dddd/EKLA.DAT"));
  EXPECT_EQ(ShownPath("short/path"), "short/path");
  EXPECT_LE(ShownPath(r.data.DataFilePath).size(), 160u);
}

TEST(DatafileScan, AFifoIsRefusedAsAMissingFile) {
  // Before, opening it waited for a writer for ever.
  for (bool named : {true, false}) {
    sim::SimPc sim;
    ASSERT_EQ(mkfifo(sim.Path(named ? "mag.fifo" : "EKLA.DAT").c_str(), 0600), 0);
    if (named) sim.SetArgs({"mag.fifo"});
    sim.host().Key(27);
    EXPECT_EQ(testing::RunReader(sim), 0);
    const std::string& log = sim.host().consoleLog;
    const std::string shown = named ? std::string("mag.fifo") : sim.Path("EKLA.DAT");
    EXPECT_TRUE(Contains(log, "Ekla text file " + shown + " not found or empty")) << named;
    EXPECT_TRUE(Contains(log, "Filename with path of Ekla data? [ESC=DOS]: ")) << named;
    EXPECT_TRUE(sim.host().ScriptDone());
  }
}

TEST(DatafileScan, AFifoPutInPlaceDuringARunAsksForTheDisk) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", testing::ExampleData());
  sim.host().Key('x');
  Reader r(sim.pc());
  bool opened = true;
  const std::string path = sim.Path("EKLA.DAT");
  RunInReader(sim, r, [&](Reader& rd) {
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    rd.data.DataFilePath = "EKLA.DAT";
    ScanDataFile(rd);
    // Once the directory is built, the file is swapped for a FIFO. Opening it for an article must
    // then fail with the request for the disk, which the scripted 'x' answers.
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    uint32_t toRead = 0;
    opened = OpenDataFile(rd, *FindArticle(rd, "index"), toRead);
  });
  EXPECT_FALSE(opened);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "Insert disk with file " + path + ", please!"));
  EXPECT_TRUE(sim.host().ScriptDone());
}

TEST(DatafileScan, DataFilesOf2GbAndMoreAreRefused) {
  // Before, 4 GB read as an empty file and a larger one as a small one.
  const std::string head = testing::ExampleData();
  // Sparse files of exactly 2 GB, 4 GB and just past 4 GB are each refused before any reading,
  // with a message that waits for a key.
  for (int64_t size : {int64_t{1} << 31, int64_t{1} << 32, (int64_t{1} << 32) + 100}) {
    sim::SimPc sim;
    sim.WriteFile("EKLA.DAT", head);
    ASSERT_EQ(truncate(sim.Path("EKLA.DAT").c_str(), size), 0);  // sparse
    sim.host().Key('x');
    EXPECT_EQ(testing::RunReader(sim), 0) << size;
    const std::string& log = sim.host().consoleLog;
    EXPECT_TRUE(Contains(
        log, "Ekla text file " + sim.Path("EKLA.DAT") + " is larger than 2 GB and cannot be read"))
        << size;
    EXPECT_TRUE(Contains(log, "Press any key to continue")) << size;
    EXPECT_FALSE(Contains(log, "Reading Ekla data")) << size;
    EXPECT_TRUE(sim.host().ScriptDone()) << size;
  }
  // Grown past the limit after it was found: the scan refuses it too.
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", head);
  // Calling ScanDataFile directly on a 2 GB file refuses it as well and leaves the directory
  // empty.
  ASSERT_EQ(truncate(sim.Path("EKLA.DAT").c_str(), int64_t{1} << 31), 0);
  sim.host().Key('x');
  Reader r(sim.pc());
  EXPECT_EQ(RunInReader(sim, r,
                        [](Reader& rd) {
                          rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
                          rd.data.DataFilePath = "EKLA.DAT";
                          ScanDataFile(rd);
                        }),
            0);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "is larger than 2 GB and cannot be read"));
  EXPECT_TRUE(r.data.Directory.First == nullptr);
}

TEST(DatafileScan, ReadErrorShowsItsTextWaitsAndEnds) {
  sim::SimPc sim;
  std::string data = testing::ExampleData();
  // Past the scan's first block, so that its second read fails.
  while (data.size() < 1500000) data += "line of text in the index article\r\n";
  sim.WriteFile("EKLA.DAT", data);
  // The failed read is reported as runtime error 30, and the run waits for a key before ending,
  // without a count of bytes read.
  sim.host().FailFile(pc::FileOp::kRead, "EKLA.DAT", {pc::kDiskReadError}, 2);
  sim.host().Key('x');
  EXPECT_EQ(testing::RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "runtime error 30\r\n"));
  EXPECT_TRUE(Contains(log, "Press any key to continue (<ESC>=DOS)"));
  EXPECT_FALSE(Contains(log, "Bytes read"));
}

TEST(DatafileScan, UnreadableFileEndsWithAccessDenied) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", testing::ExampleData());
  // Found by the directory search, refused when opened for the scan.
  sim.host().FailFile(pc::FileOp::kOpen, "EKLA.DAT", {pc::kAccessDenied});
  sim.host().Key(27);
  EXPECT_EQ(testing::RunReader(sim), 0);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "file access denied\r\n"));
  EXPECT_FALSE(Contains(sim.host().consoleLog, "Bytes read"));
}

}  // namespace
}  // namespace korvu

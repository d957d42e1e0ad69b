// DOS files on host files: case-blind names, upper-case creation, error codes
// and injected faults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/sim_pc.h"
#include "toolkit/platform/host.h"

namespace {

using pc::FileOp;

// Opens the file read-only, reads at most 1000 bytes in a single call, then closes it and trims
// the buffer to the count read. If the open fails, it returns the marker "<error>" so that a
// comparison fails visibly instead of reading through an unset handle. Only short files suit it,
// because anything past 1000 bytes is cut off.
std::string ReadAll(pc::Pc& p, std::string_view name) {
  uint16_t h;
  if (p.Open(name, pc::kReadOnly, h)) return "<error>";
  std::string s(1000, '\0');
  uint32_t got;
  p.Read(h, s.data(), 1000, got);
  p.Close(h);
  s.resize(got);
  return s;
}

// The folder and the name are both written in mixed case, and each lookup spells them another way,
// including an absolute path under the simulated directory. So case-blind matching must hold for
// every path component, not only the last one.
TEST(Files, NamesAreMatchedCaseBlind) {
  sim::SimPc m;
  m.WriteFile("Data/Ekla.Dat", "magazine");
  EXPECT_EQ(ReadAll(m.pc(), "DATA/EKLA.DAT"), "magazine");
  EXPECT_EQ(ReadAll(m.pc(), "data/ekla.dat"), "magazine");
  EXPECT_EQ(ReadAll(m.pc(), m.dir() + "/dAtA/EKLA.dat"), "magazine");
}

TEST(Files, TheExactNameWinsAndTiesGoToTheFirstInByteOrder) {
  sim::SimPc m;
  // Three files whose names differ only in case. An exact spelling picks its own file. A spelling
  // with no exact match picks the lowest name by bytes: "NOTES" sorts before "Notes" because 'O'
  // (0x4F) is below 'o' (0x6F).
  m.WriteFile("notes", "lower");
  m.WriteFile("NOTES", "upper");
  m.WriteFile("Notes", "mixed");
  EXPECT_EQ(ReadAll(m.pc(), "Notes"), "mixed");
  EXPECT_EQ(ReadAll(m.pc(), "nOTES"), "upper");  // "NOTES" < "Notes" < "notes"
}

// A name is taken as written wherever it is there so: through a linked
// folder, up a "..", and for a link whose target is gone (which names a file
// still); another spelling only where the written one is missing.
TEST(Files, PathsResolveAsWrittenWhereTheyExist) {
  sim::SimPc m;
  m.WriteFile("Real/Sub/file", "x");
  m.WriteFile("Real/SUB/FILE", "y");
  m.WriteFile("Real/Sub/ONLY", "z");
  m.WriteFile("plain", "p");
  ASSERT_EQ(symlink(m.Path("Real").c_str(), m.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(m.Path("gone").c_str(), m.Path("dangling").c_str()), 0);
  struct Case {
    std::string path, want;  // want empty: not found
  };
  // "Real/Sub/only" keeps the written "Real/Sub" and finds only the last part case-blind.
  // "real/sub/File" matches both Sub and SUB, and byte order picks SUB, where File then matches
  // FILE. "plain/file" fails because a regular file cannot be a folder. The linked and ".." paths
  // come back spelled as written.
  const Case cases[] = {
      {"Real/Sub/file", "Real/Sub/file"},
      {"link/Sub/file", "link/Sub/file"},
      {"Real/Sub/../Sub/file", "Real/Sub/file"},
      {"dangling", "dangling"},
      {"Real/Sub/only", "Real/Sub/ONLY"},
      {"real/sub/File", "Real/SUB/FILE"},
      {"plain/file", ""},
      {"Real/Sub/none", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    int err = 0;
    // The path is made absolute with the simulated directory. The host path is compared only when
    // the call reports success.
    const bool found = m.pc().ResolvePath(m.dir() + "/" + c.path, host, err, false);
    EXPECT_EQ(found, !c.want.empty()) << c.path;
    if (found) {
      EXPECT_EQ(host, m.Path(c.want)) << c.path;
    }
  }
}

// A new name is created in upper case, so "korvu.idx" becomes "KORVU.IDX". A name that already
// exists under another case is reused: "SKESP.KEY" truncates "Skesp.key", and no second file
// appears.
TEST(Files, CreatedNamesAreUpperCaseAndExistingOnesAreReused) {
  sim::SimPc m;
  uint16_t h;
  ASSERT_EQ(m.pc().Create("korvu.idx", h), 0);
  uint32_t put;
  m.pc().Write(h, "new", 3, put);
  m.pc().Close(h);
  EXPECT_TRUE(m.Exists("KORVU.IDX"));
  EXPECT_FALSE(m.Exists("korvu.idx"));
  m.WriteFile("Skesp.key", "old contents");
  ASSERT_EQ(m.pc().Create("SKESP.KEY", h), 0);  // truncates the file that is there
  m.pc().Close(h);
  EXPECT_EQ(m.ReadFile("Skesp.key"), "");
  EXPECT_FALSE(m.Exists("SKESP.KEY"));
}

TEST(Files, LongPathsAreUsedWhole) {
  sim::SimPc m;
  std::string rel;
  while (rel.size() < 600) rel += std::string(50, 'd') + "/";
  m.WriteFile(rel + "file", "x");
  uint16_t h;
  EXPECT_EQ(m.pc().Open(rel + "FILE", pc::kReadOnly, h), pc::kOk);
  m.pc().Close(h);
  EXPECT_EQ(m.pc().Create(rel + "new", h), pc::kOk);
  m.pc().Close(h);
  EXPECT_TRUE(m.Exists(rel + "NEW"));
  std::string host;
  int err = 0;
  EXPECT_TRUE(m.pc().ResolvePath(rel + "file", host, err, false));
  EXPECT_EQ(host, m.Path(rel + "file"));
}

TEST(Files, OnlyRegularFilesWhenAsked) {
  sim::SimPc m;
  m.WriteFile("plain", "x");
  ASSERT_EQ(mkfifo(m.Path("fifo").c_str(), 0600), 0);
  // With the last argument set to true, Open takes only regular files. A FIFO and /dev/null both
  // come back as kFileNotFound, while a plain file opens and can be read.
  uint16_t h;
  // A FIFO without a writer: the open neither blocks nor succeeds.
  EXPECT_EQ(m.pc().Open("fifo", pc::kReadOnly, h, true), pc::kFileNotFound);
  EXPECT_EQ(m.pc().Open("/dev/null", pc::kReadOnly, h, true), pc::kFileNotFound);
  EXPECT_EQ(m.pc().Open("plain", pc::kReadOnly, h, true), pc::kOk);
  char c = 0;
  uint32_t got = 0;
  EXPECT_EQ(m.pc().Read(h, &c, 1, got), pc::kOk);
  EXPECT_EQ(got, 1u);
  m.pc().Close(h);
  // Nor does a search list it.
  pc::FindResult f;
  EXPECT_EQ(m.pc().FindFirst("fifo", 0x3F, f), pc::kNoMoreFiles);
  EXPECT_EQ(m.pc().FindFirst("plain", 0x3F, f), pc::kOk);
}

TEST(Files, SizesPast32BitsDoNotWrap) {
  sim::SimPc m;
  m.WriteFile("big", "");
  // A sparse file of 2^32 + 5 bytes. FindFirst and FileSize must both report UINT32_MAX, not the 5
  // that cutting the size to 32 bits would give.
  ASSERT_EQ(truncate(m.Path("big").c_str(), (int64_t{1} << 32) + 5), 0);  // sparse
  pc::FindResult f;
  ASSERT_EQ(m.pc().FindFirst("big", 0x3F, f), pc::kOk);
  EXPECT_EQ(f.size, UINT32_MAX);
  uint16_t h;
  ASSERT_EQ(m.pc().Open("big", pc::kReadOnly, h), pc::kOk);
  uint32_t size = 0;
  EXPECT_EQ(m.pc().FileSize(h, size), pc::kOk);
  EXPECT_EQ(size, UINT32_MAX);
  m.pc().Close(h);
}

// Several cases are told apart here. A missing file in an existing folder is "file not found". A
// missing folder, or a regular file used as a folder, is "path not found". A folder opened as a
// file is "access denied". An empty name is "file not found", and a 4096-byte name is "path not
// found".
TEST(Files, ErrorCodes) {
  sim::SimPc m;
  m.WriteFile("sub/file", "x");
  uint16_t h;
  EXPECT_EQ(m.pc().Open("missing", pc::kReadOnly, h), pc::kFileNotFound);
  EXPECT_EQ(m.pc().Open("nodir/file", pc::kReadOnly, h), pc::kPathNotFound);
  EXPECT_EQ(m.pc().Open("sub/file/x", pc::kReadOnly, h), pc::kPathNotFound);
  EXPECT_EQ(m.pc().Open("sub", pc::kReadOnly, h), pc::kAccessDenied);
  EXPECT_EQ(m.pc().Open("", pc::kReadOnly, h), pc::kFileNotFound);
  EXPECT_EQ(m.pc().Open(std::string(4096, 'a'), pc::kReadOnly, h), pc::kPathNotFound);
  EXPECT_EQ(m.pc().Create("nodir/new", h), pc::kPathNotFound);
  EXPECT_EQ(m.pc().IoResult(), pc::kPathNotFound);
  EXPECT_EQ(m.pc().IoResult(), 0);  // reading the result clears it
  // Root can open a read-only file for writing, so the permission case runs only for other users.
  if (geteuid() != 0) {
    chmod(m.Path("sub/file").c_str(), 0444);
    EXPECT_EQ(m.pc().Open("sub/file", pc::kReadWrite, h), pc::kAccessDenied);
  }
}

TEST(Files, TooManyOpenFiles) {
  sim::SimPc m;
  m.WriteFile("f", "x");
  std::vector<uint16_t> hs;
  uint16_t h;
  int err = 0;
  // The same file is opened up to 40 times, stopping at the first failure. The test expects that
  // failure to be kTooManyOpenFiles and to come before 40 opens. Closing any one handle frees a
  // slot for the next open.
  for (int i = 0; i < 40 && !err; ++i) {
    err = m.pc().Open("f", pc::kReadOnly, h);
    if (!err) hs.push_back(h);
  }
  EXPECT_EQ(err, pc::kTooManyOpenFiles);
  m.pc().Close(hs[0]);
  EXPECT_EQ(m.pc().Open("f", pc::kReadOnly, h), 0);
}

TEST(Files, SeekSizeAndTime) {
  sim::SimPc m;
  m.WriteFile("f", "0123456789");
  uint16_t h;
  ASSERT_EQ(m.pc().Open("f", pc::kReadOnly, h), 0);
  uint32_t pos, size, got, packed;
  // Seeking 3 back from the end of 10 bytes gives position 7, so the 4-byte read that follows gets
  // only 3 bytes, "789".
  m.pc().Seek(h, -3, pc::SeekFrom::kEnd, pos);
  EXPECT_EQ(pos, 7u);
  char b[4] = {};
  m.pc().Read(h, b, 4, got);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(std::string(b, 3), "789");
  m.pc().FileSize(h, size);
  EXPECT_EQ(size, 10u);
  m.pc().FileTime(h, packed);
  // In the DOS packed date and time, the bits from 25 up count years since 1980, so 40 here means
  // 2020.
  EXPECT_GE(packed >> 25, 40u);  // a year after 2020
  m.pc().Close(h);
  // A second close of the same handle is refused with kInvalidHandle.
  EXPECT_EQ(m.pc().Close(h), pc::kInvalidHandle);
}

// An operation to make fail, paired with the DOS error code that the round must return and that
// IoResult must then hold.
struct FaultCase {
  FileOp op;
  int code;
};

class InjectedFault : public testing::TestWithParam<FaultCase> {};

// Runs every file step on one file; returns the first failure.
int FileRound(pc::Pc& p) {
  uint16_t h;
  // Each step acts on OUT.TXT, or on OLD.OUT.TXT after the rename, so a fault set for any one
  // operation stops the round at that step. The faults are registered as "out.txt", so fault names
  // are matched case-blind.
  if (int e = p.Create("OUT.TXT", h)) return e;
  uint32_t n;
  if (int e = p.Write(h, "abc", 3, n)) return e;
  if (int e = p.Seek(h, 0, pc::SeekFrom::kStart, n)) return e;
  if (int e = p.FileSize(h, n)) return e;
  char b[3];
  if (int e = p.Read(h, b, 3, n)) return e;
  if (int e = p.Close(h)) return e;
  if (int e = p.Open("OUT.TXT", pc::kReadOnly, h)) return e;
  p.Close(h);
  if (int e = p.Rename("OUT.TXT", "OLD.OUT.TXT")) return e;
  return p.Delete("OLD.OUT.TXT");
}

TEST_P(InjectedFault, SurfacesAsItsDosCode) {
  sim::SimPc m;
  // Without a step argument, the first matching call fails. Both the code returned by the round
  // and the code left in IoResult are expected to equal the injected one.
  m.host().FailFile(GetParam().op, "out.txt", {GetParam().code});
  EXPECT_EQ(FileRound(m.pc()), GetParam().code);
  EXPECT_EQ(m.pc().IoResult(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, InjectedFault,
                         testing::Values(FaultCase{FileOp::kCreate, 5},
                                         FaultCase{FileOp::kWrite, 29},
                                         FaultCase{FileOp::kSeek, 25}, FaultCase{FileOp::kRead, 30},
                                         FaultCase{FileOp::kClose, 6}, FaultCase{FileOp::kOpen, 2},
                                         FaultCase{FileOp::kDelete, 5}, FaultCase{FileOp::kSize, 6},
                                         FaultCase{FileOp::kRename, 5},
                                         FaultCase{FileOp::kOpen, 4}));

TEST(Files, ShortCountsAndTheNthStep) {
  sim::SimPc m;
  m.WriteFile("data", std::string(100, 'd'));
  // With the extra argument 2, the fault waits for the second read. That read reports success but
  // delivers only 10 of 40 bytes. The write below has no such argument, so its first call is hit:
  // 2 of 6 bytes, still with success.
  m.host().FailFile(FileOp::kRead, "data", {0, 10}, 2);
  uint16_t h;
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, h), 0);
  char b[40];
  uint32_t got;
  EXPECT_EQ(m.pc().Read(h, b, 40, got), 0);
  EXPECT_EQ(got, 40u);
  EXPECT_EQ(m.pc().Read(h, b, 40, got), 0);
  EXPECT_EQ(got, 10u);  // the second read comes up short
  m.pc().Close(h);

  m.host().FailFile(FileOp::kWrite, "out", {0, 2});
  ASSERT_EQ(m.pc().Create("out", h), 0);
  uint32_t put;
  EXPECT_EQ(m.pc().Write(h, "abcdef", 6, put), 0);
  EXPECT_EQ(put, 2u);
  m.pc().Close(h);
}

TEST(Files, FindFirstAndNext) {
  sim::SimPc m;
  m.WriteFile("a.dat", "1");
  m.WriteFile("B.DAT", "22");
  m.WriteFile("c.txt", "333");
  m.WriteFile("dir.dat/x", "");
  pc::FindResult f;
  std::vector<std::string> names;
  // The mask 0x27 leaves out the folder "dir.dat", while 0x3F lists it. Names come back in byte
  // order, so "B.DAT" comes before "a.dat", and the pattern "*.DAT" matches case-blind.
  for (int e = m.pc().FindFirst("*.DAT", 0x27, f); e == 0; e = m.pc().FindNext(f))
    names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B.DAT", "a.dat"}));
  names.clear();
  for (int e = m.pc().FindFirst("*.dat", 0x3F, f); e == 0; e = m.pc().FindNext(f))
    names.push_back(f.name + (f.attr & 0x10 ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"B.DAT", "a.dat", "dir.dat/"}));
  ASSERT_EQ(m.pc().FindFirst("C.TXT", 0x3F, f), 0);
  EXPECT_EQ(f.size, 3u);
  EXPECT_EQ(m.pc().FindFirst("*.zip", 0x3F, f), pc::kNoMoreFiles);
  m.WriteFile("Readme", "4444");  // no extension: "*.*" and "name.*" still match it
  // A name without an extension matches "*.*", "README.*", "readme." and "?"-patterns. It does not
  // match "README.X*", because an empty extension has no X. A missing folder gives kPathNotFound,
  // while no match gives kNoMoreFiles.
  for (const char* pat : {"README.*", "readme.", "R?ADME.???"}) {
    EXPECT_EQ(m.pc().FindFirst(pat, 0x27, f), 0) << pat;
    EXPECT_EQ(f.name, "Readme") << pat;
  }
  names.clear();
  for (int e = m.pc().FindFirst("*.*", 0x27, f); e == 0; e = m.pc().FindNext(f))
    names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B.DAT", "Readme", "a.dat", "c.txt"}));
  EXPECT_EQ(m.pc().FindFirst("README.X*", 0x27, f), pc::kNoMoreFiles);
  EXPECT_EQ(m.pc().FindFirst("nodir/*.*", 0x3F, f), pc::kPathNotFound);
}

TEST(Files, RenameReplacesTheTarget) {
  sim::SimPc m;
  m.WriteFile("tmp", "new");
  m.WriteFile("README!.EXE", "old");
  // The target is found case-blind and replaced in place. It keeps its existing spelling
  // "README!.EXE", and the source "tmp" is gone.
  EXPECT_EQ(m.pc().Rename("tmp", "readme!.exe"), 0);
  EXPECT_EQ(m.ReadFile("README!.EXE"), "new");
  EXPECT_FALSE(m.Exists("tmp"));
}

TEST(Files, AReplacementTakesTheFilesPlaceOnlyWhenKept) {
  sim::SimPc m;
  m.WriteFile("keep/hist", "old");
  ASSERT_EQ(symlink("keep/hist", m.Path("link").c_str()), 0);
  uint16_t h = 0;
  uint32_t put = 0;
  // Written, then dropped: the spare beside the file is gone, the file is as it was.
  ASSERT_EQ(m.pc().CreateReplacement("LINK", h), 0);
  EXPECT_EQ(m.ReadFile("keep/HIST.$00"), "");
  m.pc().Write(h, "new", 3, put);
  EXPECT_EQ(m.pc().CloseReplacement(h, false), 0);
  EXPECT_FALSE(m.Exists("keep/HIST.$00"));
  EXPECT_EQ(m.ReadFile("keep/hist"), "old");
  // Kept: it takes the place of the file the link points to.
  ASSERT_EQ(m.pc().CreateReplacement("LINK", h), 0);
  m.pc().Write(h, "new", 3, put);
  EXPECT_EQ(m.pc().CloseReplacement(h, true), 0);
  EXPECT_EQ(m.ReadFile("keep/hist"), "new");
  EXPECT_TRUE(std::filesystem::is_symlink(m.Path("link")));
  // Links in a ring, a FIFO and the printer are refused.
  ASSERT_EQ(symlink("ring2", m.Path("ring1").c_str()), 0);
  ASSERT_EQ(symlink("ring1", m.Path("ring2").c_str()), 0);
  ASSERT_EQ(mkfifo(m.Path("fifo").c_str(), 0600), 0);
  // A ring of links resolves to no file, so it gives kPathNotFound. A FIFO and the printer device
  // give kAccessDenied. The refused names are left untouched.
  EXPECT_EQ(m.pc().CreateReplacement("ring1", h), pc::kPathNotFound);
  EXPECT_EQ(m.pc().CreateReplacement("fifo", h), pc::kAccessDenied);
  EXPECT_EQ(m.pc().CreateReplacement("LPT1", h), pc::kAccessDenied);
  EXPECT_EQ(m.pc().CreateReplacement("nodir/x", h), pc::kPathNotFound);
  EXPECT_TRUE(std::filesystem::is_symlink(m.Path("ring1")));
  EXPECT_TRUE(std::filesystem::is_fifo(m.Path("fifo")));
}

TEST(Files, PrinterDeviceGoesToThePrinter) {
  sim::SimPc m;
  uint16_t h, info;
  // "lpt1" opens the printer device case-blind, and its device info has 0x80 set. The form feed
  // reaches the printer as written.
  ASSERT_EQ(m.pc().Open("lpt1", pc::kWriteOnly, h), 0);
  m.pc().GetDeviceInfo(h, info);
  EXPECT_TRUE(info & 0x80);
  m.pc().SetDeviceInfo(h, info | 0x20);
  uint32_t put;
  m.pc().Write(h, "page\f", 5, put);
  m.pc().Close(h);
  EXPECT_EQ(m.Printed(), "page\f");
  // With the printer status set to 0x08 and error 10, the write fails with 10, PrinterStatus
  // reports 0x08, and no host file named LPT1 was created.
  m.host().SetPrinter(0x08, 10);
  ASSERT_EQ(m.pc().Open("LPT1", pc::kWriteOnly, h), 0);
  EXPECT_EQ(m.pc().Write(h, "x", 1, put), 10);
  EXPECT_EQ(m.pc().PrinterStatus(), 0x08);
  EXPECT_FALSE(m.Exists("LPT1"));
}

TEST(Files, EnvironmentBlockEndsWithTheStartedPath) {
  sim::SimPc m;
  m.SetEnv("KESP", "b");
  m.SetProgramPath("/x/README!.EXE");
  std::vector<uint8_t> b = m.pc().EnvironmentBlock();
  std::string s(b.begin(), b.end());
  // The block holds each "NAME=value" with its NUL, one more NUL to end the list, a 16-bit count
  // of 1 (bytes 1, 0), and the program path with its NUL. That is 7+1+2+14+1 = 25 bytes.
  EXPECT_EQ(s, std::string("KESP=b\0\0\1\0/x/README!.EXE\0", 25));
  EXPECT_EQ(m.pc().GetEnv("KESP"), "b");
  // A missing name gives an empty string, and "SKESP" is not matched by the "KESP" entry.
  EXPECT_EQ(m.pc().GetEnv("SKESP"), "");
}

}  // namespace

// Reads that lend the file's bytes instead of copying them: the same bytes,
// counts, positions and faults as plain reads, and a file that changes under
// the reader never traps it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/sim_pc.h"
#include "toolkit/platform/host.h"

namespace {

using pc::FileOp;

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 31 + i / 4096);
  return s;
}

// Every view of `count` bytes until the end, each as its bytes.
std::vector<std::string> Views(pc::Pc& p, uint16_t h, uint32_t count) {
  std::vector<std::string> out;
  for (int i = 0; i < 100; ++i) {
    const uint8_t* data = nullptr;
    uint32_t got = 0;
    EXPECT_EQ(p.ReadView(h, count, data, got), 0);
    if (got == 0) break;
    out.emplace_back(reinterpret_cast<const char*>(data), got);
  }
  return out;
}

std::vector<std::string> Reads(pc::Pc& p, uint16_t h, uint32_t count) {
  std::vector<std::string> out;
  std::string buf(count, '\0');
  for (int i = 0; i < 100; ++i) {
    uint32_t got = 0;
    EXPECT_EQ(p.Read(h, buf.data(), count, got), 0);
    if (got == 0) break;
    out.push_back(buf.substr(0, got));
  }
  return out;
}

TEST(FileView, LendsWhatAReadGives) {
  struct Case {
    const char* name;
    size_t size;
    uint32_t count;
  };
  for (const Case& c :
       {Case{"empty", 0, 4096}, Case{"small", 9, 4096}, Case{"blocks", 100000, 40960},
        Case{"exact", 8192, 4096}, Case{"whole", 100000, 200000}}) {
    sim::SimPc m;
    m.WriteFile("data", Pattern(c.size));
    uint16_t a, b;
    ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, a), 0);
    ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, b), 0);
    EXPECT_EQ(Views(m.pc(), a, c.count), Reads(m.pc(), b, c.count)) << c.name;
    uint32_t pos = 0;
    m.pc().Seek(a, 0, pc::SeekFrom::kCurrent, pos);
    EXPECT_EQ(pos, c.size) << c.name;
    m.pc().Close(a);
    m.pc().Close(b);
  }
}

TEST(FileView, FollowsSeeksAndPlainReads) {
  sim::SimPc m;
  const std::string bytes = Pattern(50000);
  m.WriteFile("data", bytes);
  uint16_t h;
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, h), 0);
  const uint8_t* data = nullptr;
  uint32_t got = 0, pos = 0;
  m.pc().Seek(h, 45000, pc::SeekFrom::kStart, pos);
  ASSERT_EQ(m.pc().ReadView(h, 10000, data, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), got), bytes.substr(45000));
  m.pc().Seek(h, 10, pc::SeekFrom::kStart, pos);
  char four[4];
  m.pc().Read(h, four, 4, got);
  ASSERT_EQ(m.pc().ReadView(h, 6, data, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), got), bytes.substr(14, 6));
  m.pc().Close(h);
}

// Files the host cannot map are read into the handle's own buffer: a FIFO,
// and a file of the kernel's that gives its size as 0 but has bytes.
TEST(FileView, WhatCannotBeMappedIsRead) {
  sim::SimPc m;
  ASSERT_EQ(mkfifo(m.Path("fifo").c_str(), 0600), 0);
  const int writer = ::open(m.Path("fifo").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "through a pipe", 14), 14);
  uint16_t h;
  ASSERT_EQ(m.pc().Open("fifo", pc::kReadOnly, h), 0);
  const uint8_t* data = nullptr;
  uint32_t got = 0;
  ASSERT_EQ(m.pc().ReadView(h, 100, data, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), got), "through a pipe");
  m.pc().Close(h);
  ::close(writer);

  ASSERT_EQ(m.pc().Open("/proc/self/status", pc::kReadOnly, h), 0);
  ASSERT_EQ(m.pc().ReadView(h, 4096, data, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), got).substr(0, 5), "Name:");
  m.pc().Close(h);
}

TEST(FileView, InjectedFaultsApplyAsToReads) {
  sim::SimPc m;
  m.WriteFile("data", Pattern(100));
  m.host().FailFile(FileOp::kRead, "data", {0, 10}, 2);
  uint16_t h;
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, h), 0);
  const uint8_t* data = nullptr;
  uint32_t got = 0;
  EXPECT_EQ(m.pc().ReadView(h, 40, data, got), 0);
  EXPECT_EQ(got, 40u);
  EXPECT_EQ(m.pc().ReadView(h, 40, data, got), 0);
  EXPECT_EQ(got, 10u);  // the second read comes up short
  m.pc().Close(h);
  m.host().FailFile(FileOp::kRead, "data", {pc::kDiskReadError});
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, h), 0);
  EXPECT_EQ(m.pc().ReadView(h, 40, data, got), pc::kDiskReadError);
  EXPECT_EQ(got, 0u);
  m.pc().Close(h);
}

TEST(FileView, AFileThatGrowsIsReadToItsNewEnd) {
  sim::SimPc m;
  m.WriteFile("data", "first");
  uint16_t h;
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, h), 0);
  EXPECT_EQ(Views(m.pc(), h, 100), std::vector<std::string>{"first"});
  m.WriteFile("data", "first and then some");  // the same file, rewritten longer
  EXPECT_EQ(Views(m.pc(), h, 100), std::vector<std::string>{" and then some"});
  m.pc().Close(h);
}

std::string ViewAll(pc::Pc& p, const std::string& name, const uint8_t** at = nullptr) {
  uint16_t h;
  if (p.Open(name, pc::kReadOnly, h) != 0) return "<error>";
  const uint8_t* data = nullptr;
  uint32_t got = 0;
  p.ReadView(h, 1u << 20, data, got);
  if (at) *at = data;
  p.Close(h);
  return std::string(reinterpret_cast<const char*>(data), got);
}

// The mapping of a closed file is lent again when the same file is opened
// again, and only then: a file put in its place, or changed where it is,
// reads as it is now.
TEST(FileView, AClosedFileIsLentAgainAsItIsNow) {
  sim::SimPc m;
  const std::string first = Pattern(20000), second = Pattern(30000).substr(7, 20000);
  m.WriteFile("data", first);
  m.WriteFile("other", second);
  const uint8_t* a = nullptr;
  const uint8_t* b = nullptr;
  EXPECT_EQ(ViewAll(m.pc(), "data", &a), first);
  EXPECT_EQ(ViewAll(m.pc(), "data", &b), first);
  EXPECT_EQ(a, b);  // the same mapping, not a new one
  EXPECT_EQ(ViewAll(m.pc(), "other"), second);
  ASSERT_EQ(rename(m.Path("other").c_str(), m.Path("data").c_str()), 0);
  EXPECT_EQ(ViewAll(m.pc(), "data"), second);
  m.WriteFile("data", "short now");  // the same file, rewritten shorter
  EXPECT_EQ(ViewAll(m.pc(), "data"), "short now");
  m.WriteFile("data", first);
  EXPECT_EQ(ViewAll(m.pc(), "data"), first);
}

// A file cut short while it is read: lent pages that lost their bytes read as
// zeros, and a read past the new end comes back short. Run apart, so that a
// trap fails the test instead of ending the test program.
// A large file read through is brought in beside the reading; what is read
// stays what plain reads give.
TEST(FileView, AFileReadAheadReadsAsWithout) {
  sim::SimPc m;
  m.WriteFile("data", Pattern((12u << 20) + 77));
  uint16_t a, b;
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, a), 0);
  ASSERT_EQ(m.pc().Open("data", pc::kReadOnly, b), 0);
  m.pc().ReadAhead(a);
  EXPECT_EQ(Views(m.pc(), a, 1u << 20), Reads(m.pc(), b, 1u << 20));
  m.pc().Close(a);
  m.pc().Close(b);
}

TEST(FileViewDeathTest, AFileCutShortWhileReadAheadNeverTraps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::SimPc m;
        const std::string bytes = Pattern(16u << 20);
        m.WriteFile("data", bytes);
        uint16_t h;
        if (m.pc().Open("data", pc::kReadOnly, h) != 0) std::_Exit(2);
        m.pc().ReadAhead(h);
        const size_t kept = 3u << 20;
        if (truncate(m.Path("data").c_str(), kept) != 0) std::_Exit(3);
        std::string read;
        for (const std::string& v : Views(m.pc(), h, 1u << 20)) read += v;
        if (read != bytes.substr(0, kept)) std::_Exit(4);
        m.pc().Close(h);  // the read-ahead ends with the file's mapping
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FileViewDeathTest, AFileCutShortNeverTraps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::SimPc m;
        const size_t size = 5 * 4096 + 100;
        m.WriteFile("data", Pattern(size));
        uint16_t h;
        if (m.pc().Open("data", pc::kReadOnly, h) != 0) std::_Exit(2);
        const uint8_t* data = nullptr;
        uint32_t got = 0;
        m.pc().ReadView(h, 4096, data, got);
        const uint8_t* rest = nullptr;
        m.pc().ReadView(h, static_cast<uint32_t>(size), rest, got);
        if (got != size - 4096) std::_Exit(3);
        if (truncate(m.Path("data").c_str(), 10) != 0) std::_Exit(4);
        unsigned sum = 0;
        for (uint32_t i = 0; i < got; ++i) sum += rest[i];  // pages beyond the new end
        if (sum != 0) std::_Exit(5);
        uint32_t pos = 0;
        m.pc().Seek(h, 4, pc::SeekFrom::kStart, pos);
        m.pc().ReadView(h, 4096, data, got);
        if (got != 6) std::_Exit(6);
        m.pc().Close(h);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Pages that read as zeros after a file was cut short are never lent again:
// the file grown back reads with its new bytes.
TEST(FileViewDeathTest, ALentMappingThatLostPagesIsNotLentAgain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::SimPc m;
        const std::string bytes = Pattern(5 * 4096);
        m.WriteFile("data", bytes);
        uint16_t h;
        if (m.pc().Open("data", pc::kReadOnly, h) != 0) std::_Exit(2);
        const uint8_t* data = nullptr;
        uint32_t got = 0;
        m.pc().ReadView(h, 1u << 20, data, got);
        if (truncate(m.Path("data").c_str(), 0) != 0) std::_Exit(3);
        volatile uint8_t sink = data[3 * 4096];  // now a page of zeros
        (void)sink;
        m.pc().Close(h);
        m.WriteFile("data", bytes);
        if (ViewAll(m.pc(), "data") != bytes) std::_Exit(4);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// The guard takes only faults on pages it lent: any other bus error still
// ends the program as it would without it (by the signal, or by whatever
// handler was there before, a sanitizer's for one).
TEST(FileViewDeathTest, OtherBusErrorsStillEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sim::SimPc m;
        m.WriteFile("data", Pattern(10000));
        uint16_t h;
        m.pc().Open("data", pc::kReadOnly, h);
        const uint8_t* data = nullptr;
        uint32_t got = 0;
        m.pc().ReadView(h, 10000, data, got);
        raise(SIGBUS);
        std::_Exit(0);
      },
      [](int status) {
        return WIFSIGNALED(status) ? WTERMSIG(status) == SIGBUS
                                   : WIFEXITED(status) && WEXITSTATUS(status) != 0;
      },
      "");
}

}  // namespace

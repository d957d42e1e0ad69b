// Loading an article: progress, typed keys, a removed disk and running out of memory.
#include <gtest/gtest.h>

#include "tests/reader/startup_support.h"
#include "toolkit/platform/host.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::RunReader;

std::string BigIndex(int lines) {
  std::string d = "\xFEindex\xFE\r\n";
  for (int i = 0; i < lines; ++i) d += "line " + std::to_string(i + 1) + " of the index\r\n";
  return d;
}

TEST(LinestoreLoad, ProgressShowsBytesRead) {
  sim::SimPc sim;
  const std::string data = BigIndex(5000);
  sim.WriteFile("EKLA.DAT", data);
  sim.host().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  const size_t length = data.size() - 7;
  EXPECT_TRUE(Contains(log, "Reading " + sim.Path("EKLA.DAT") + " (" + std::to_string(length) +
                                " Bytes)\r\n\r\nBytes read [Abort = <ESC>]:"));
  // Each total is written over the last one, in place: the log holds them one
  // after the other, ending with the article's length.
  std::string totals;
  for (size_t done = 40960; done < length; done += 40960) totals += std::to_string(done);
  totals += std::to_string(length);
  EXPECT_TRUE(Contains(log, "Bytes read [Abort = <ESC>]:" + totals)) << totals;
}

TEST(LinestoreLoad, EscWhileLoadingEndsWithoutShowingTheArticle) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", BigIndex(20000));
  sim.SetEnv("KESP", "V");  // console output: a painted page would pass through the log
  sim.host().TypeAhead().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "Bytes read"));
  EXPECT_FALSE(Contains(log, " Line: "));
  EXPECT_FALSE(Contains(log, "line 1 of the index"));
  EXPECT_TRUE(sim.host().ScriptDone());
}

TEST(LinestoreLoad, DiskRemovedBetweenArticlesAsksUntilBack) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", testing::ExampleData());
  // The scan's open succeeds; the next two opens for the article fail.
  sim.host().FailFile(pc::FileOp::kOpen, "EKLA.DAT", {152}, 2, 2);
  sim.SetEnv("KESP", "V");  // console output: the article's text passes through the log
  sim.host().Key('x').Key('y').Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  const std::string ask = "Insert disk with file " + sim.Path("EKLA.DAT") + ", please!";
  size_t first = log.find(ask);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(ask, first + 1), std::string::npos);
  EXPECT_TRUE(Contains(log, "drive not ready"));
  EXPECT_TRUE(Contains(log, "Hello"));
}

TEST(LinestoreLoad, NoMemoryForTheFirstBlock) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", testing::ExampleData());
  // Room for start-up and the directory, not for the line store.
  sim.pc().heap.set_capacity(60 * 1024);
  sim.host().Key('x');
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "Insufficient memory available ==> program aborted"));
  EXPECT_FALSE(Contains(sim.host().consoleLog, "Bytes read"));
}

TEST(LinestoreLoad, MemoryRunsOutInTheMiddle) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", BigIndex(20000));
  sim.pc().heap.set_capacity(200 * 1024);
  sim.SetEnv("KESP", "V");  // console output: the partial article passes through the log
  // Keys waiting when the prompt appears are dropped: these come later.
  sim.host().Wait(30).Key('x').Wait(30).Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "\r\n\r\nInsufficient memory available\r\n\r\n"));
  EXPECT_TRUE(Contains(log, " lines could be loaded."));
  EXPECT_TRUE(Contains(log, "line 1 of the index"));
}

TEST(LinestoreLoad, MemoryRunsOutEndingTheLastLine) {
  // 8192 whole lines fill the first end table; the unterminated last line
  // needs a second one, which the heap cannot give.
  std::string data = "\xFEindex\xFE\r\n";
  for (int i = 1; i < kEndTableEntries; ++i) data += "x\r\n";
  data += "last";
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", data);
  sim.host().Wait(30).Key('x');
  Reader r(sim.pc());
  testing::RunInReader(sim, r, [](Reader& rd) {
    rd.data.FileBuffer = rd.pc.heap.AllocArray<uint8_t>(kFileBufferSize);
    rd.data.DataFilePath = "EKLA.DAT";
    ScanDataFile(rd);
    rd.visits.VisitStack[1].Entry = FindArticle(rd, "index");
    rd.visits.VisitDepth = 1;
    rd.pc.heap.set_capacity(rd.pc.heap.used() + kTextBlockSize + 2 * kEndTableEntries + 4096);
    OpenArticle(rd);
  });
  EXPECT_EQ(LineCount(r), kEndTableEntries);
  const std::string& log = sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "\r\n\r\nInsufficient memory available\r\n\r\n"));
  EXPECT_TRUE(Contains(log, std::to_string(kEndTableEntries) + " lines could be loaded."));
  EXPECT_TRUE(sim.host().ScriptDone());
}

TEST(LinestoreLoad, NoMemoryForTheDirectory) {
  sim::SimPc sim;
  std::string data;
  for (int i = 0; i < 3000; ++i)
    data +=
        "\xFE"
        "art" +
        std::to_string(i) + "\xFE\r\n";
  sim.WriteFile("EKLA.DAT", data);
  sim.pc().heap.set_capacity(50 * 1024);
  sim.host().Key('x');
  EXPECT_EQ(RunReader(sim), 0);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "Insufficient memory available ==> program aborted"));
}

}  // namespace
}  // namespace korvu

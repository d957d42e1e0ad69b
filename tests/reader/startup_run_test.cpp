// The whole reader from start to end on the simulated PC.
#include <gtest/gtest.h>

#include "reader/messages.h"
#include "tests/reader/startup_support.h"
#include "toolkit/platform/keys.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::ExampleData;
using testing::RunReader;

TEST(StartupRun, ShowsTheIndexArticleAndEndsOnEsc) {
  sim::SimPc sim;
  sim.WriteFile("EKLA.DAT", ExampleData());
  sim.SetEnv("KESP", "V");  // console output: the article's text passes through the log
  sim.host().Key(27);
  EXPECT_EQ(RunReader(sim), 0);
  const std::string& log = sim.host().consoleLog;
  EXPECT_TRUE(Contains(log, "Reading Ekla data from "));
  EXPECT_TRUE(Contains(log, "(9 Bytes)\r\n\r\nBytes read [Abort = <ESC>]:"));
  EXPECT_TRUE(Contains(log, "Hello"));
  EXPECT_TRUE(Contains(log, std::string(kPartingBanner)));
  EXPECT_TRUE(sim.host().ScriptDone());
}

}  // namespace
}  // namespace korvu

// The program file's recorded checksum, as the build stamps it and start-up checks it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "reader/integrity.h"
#include "reader/integrity_sum.h"
#include "tests/reader/startup_support.h"

namespace korvu {
namespace {

using namespace integrity;

// A program file with its field, the checksum recorded or not.
std::string ProgramImage(bool stamped) {
  std::string head(5000, '\0'), tail(7000, '\0');
  for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<char>(i * 7);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 13 + 1);
  std::string file = head + std::string(reinterpret_cast<const char*>(kMagic), kMagicSize) +
                     std::string(kSumSize, '\0') + tail;
  if (stamped) {
    Sum s;
    s.Add(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    StoreSum(reinterpret_cast<uint8_t*>(&file[head.size() + kMagicSize]), s.h);
  }
  return file;
}

bool Altered(sim::SimPc& sim, const std::string& programPath) {
  sim.SetProgramPath(programPath);
  Reader r(sim.pc());
  bool altered = false;
  testing::RunInReader(sim, r, [&](Reader& rd) { altered = ProgramFileAltered(rd); });
  return altered;
}

TEST(StartupIntegrity, RecordedChecksumMatches) {
  sim::SimPc sim;
  sim.WriteFile("KORVU.EXE", ProgramImage(true));
  EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE")));
}

TEST(StartupIntegrity, ChangedBytesAreCaught) {
  for (size_t at : {size_t{0}, size_t{4999}, size_t{5000 + kMagicSize + kSumSize + 100}}) {
    sim::SimPc sim;
    std::string file = ProgramImage(true);
    file[at] = static_cast<char>(file[at] ^ 0x40);
    sim.WriteFile("KORVU.EXE", file);
    EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE"))) << at;
  }
  sim::SimPc sim;
  sim.WriteFile("KORVU.EXE", ProgramImage(true) + "appended");
  EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE")));
  sim.WriteFile("NOFIELD.EXE", std::string(3000, 'x'));
  EXPECT_TRUE(Altered(sim, sim.Path("NOFIELD.EXE")));
}

TEST(StartupIntegrity, UnreadableFileIsNotCalledAltered) {
  sim::SimPc sim;
  EXPECT_FALSE(Altered(sim, sim.Path("MISSING.EXE")));
  sim.WriteFile("KORVU.EXE", ProgramImage(false));
  sim.host().FailFile(pc::FileOp::kRead, "KORVU.EXE", {pc::kDiskReadError});
  EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE")));
}

TEST(StartupIntegrity, StampToolRecordsWhatStartupChecks) {
  const char* bin = std::getenv("KV_BIN_DIR");
  if (!bin) GTEST_SKIP() << "KV_BIN_DIR not set";
  sim::SimPc sim;
  sim.WriteFile("KORVU.EXE", ProgramImage(false));
  EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE")));
  std::string cmd = std::string(bin) + "/korvu_stamp " + sim.Path("KORVU.EXE");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(sim.ReadFile("KORVU.EXE"), ProgramImage(true));
  EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE")));
}

TEST(StartupIntegrity, AlteredProgramWarnsAndEnds) {
  sim::SimPc sim;
  std::string file = ProgramImage(true);
  file[10] ^= 1;
  sim.WriteFile("KORVU.EXE", file);
  sim.WriteFile("EKLA.DAT", testing::ExampleData());
  sim.host().Key('x');
  EXPECT_EQ(testing::RunReader(sim), 0);
  EXPECT_TRUE(testing::Contains(sim.host().consoleLog, kAlteredWarning));
  EXPECT_FALSE(testing::Contains(sim.host().consoleLog, "Reading Ekla data"));
}

}  // namespace
}  // namespace korvu

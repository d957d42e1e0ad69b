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

// A program file with its field between `headSize` and `tailSize` patterned
// bytes; stamped with its checksum or not. The checksums are known answers,
// worked out apart from this code.
struct Image {
  size_t headSize, tailSize;
  uint64_t sum;
};
constexpr Image kSmall{5000, 7000, 0x9672CAADD32604BCull};
constexpr Image kLarge{50000, 40000, 0xA96F8E5B3BD67E69ull};  // three 40,960-byte reads

std::string ProgramImage(bool stamped, const Image& image = kSmall) {
  std::string head(image.headSize, '\0'), tail(image.tailSize, '\0');
  for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<char>(i * 7);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 13 + 1);
  std::string file = head + std::string(reinterpret_cast<const char*>(kMagic), kMagicSize) +
                     std::string(kSumSize, '\0') + tail;
  if (stamped) StoreSum(reinterpret_cast<uint8_t*>(&file[head.size() + kMagicSize]), image.sum);
  return file;
}

bool Altered(sim::SimPc& sim, const std::string& programPath) {
  sim.SetProgramPath(programPath);
  Reader r(sim.pc());
  bool altered = false;
  testing::RunInReader(sim, r, [&](Reader& rd) { altered = ProgramFileAltered(rd); });
  return altered;
}

uint64_t SumOf(const std::string& bytes) {
  Sum s;
  s.Add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return s.Value();
}

TEST(StartupIntegrity, ChecksumGivesKnownAnswers) {
  EXPECT_EQ(SumOf(""), 0xEF46DB3751D8E999ull);
  EXPECT_EQ(SumOf("a"), 0xD24EC4F1A98C6E5Bull);
  EXPECT_EQ(SumOf("abc"), 0x44BC2CF5AD770999ull);
  EXPECT_EQ(SumOf("foobar"), 0xA2AA05ED9085AAF9ull);
  EXPECT_EQ(SumOf(ProgramImage(false)), kSmall.sum);
  EXPECT_EQ(SumOf(ProgramImage(false, kLarge)), kLarge.sum);
}

// However the bytes are cut into pieces, stripes of four words included, the
// sum is the same; the field's bytes count as zeros, whatever they hold.
TEST(StartupIntegrity, ChecksumFedInPiecesIsTheSame) {
  const std::string stamped = ProgramImage(true);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stamped.data());
  const size_t field = kSmall.headSize + kMagicSize;
  for (size_t cut : {size_t{0}, size_t{1}, size_t{7}, size_t{31}, size_t{32}, size_t{33}, field}) {
    Sum s;
    s.Add(bytes, cut);
    s.Add(bytes + cut, field - cut);
    s.AddZeros(kSumSize);
    s.Add(bytes + field + kSumSize, stamped.size() - field - kSumSize);
    EXPECT_EQ(s.Value(), kSmall.sum) << cut;
  }
  for (size_t n : {size_t{3}, size_t{12}, size_t{40}, size_t{100}}) {
    Sum s;
    s.AddZeros(n);
    EXPECT_EQ(s.Value(), SumOf(std::string(n, '\0'))) << n;
  }
}

TEST(StartupIntegrity, RecordedChecksumMatches) {
  for (const Image& image : {kSmall, kLarge}) {
    sim::SimPc sim;
    sim.WriteFile("KORVU.EXE", ProgramImage(true, image));
    EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE"))) << image.headSize;
  }
}

TEST(StartupIntegrity, ChangeBeyondTheFirstReadIsCaught) {
  for (size_t at : {size_t{40960}, size_t{81920 + 100}}) {
    sim::SimPc sim;
    std::string file = ProgramImage(true, kLarge);
    file[at] = static_cast<char>(file[at] ^ 0x01);
    sim.WriteFile("KORVU.EXE", file);
    EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE"))) << at;
  }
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
#ifndef KV_STAMP_TOOL
  GTEST_SKIP() << "the stamp tool is not built";
#else
  sim::SimPc sim;
  sim.WriteFile("KORVU.EXE", ProgramImage(false));
  EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE")));
  std::string cmd = std::string(KV_STAMP_TOOL) + " '" + sim.Path("KORVU.EXE") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(sim.ReadFile("KORVU.EXE"), ProgramImage(true));
  EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE")));
#endif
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

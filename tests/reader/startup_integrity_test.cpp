// The program file's recorded checksum, as the build stamps it and start-up checks it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
  // Byte counts of the patterned parts before the magic and after the checksum field.
  size_t headSize, tailSize;
  // The known checksum of the image with its field zeroed, which is also the value a stamped image
  // records.
  uint64_t sum;
};
constexpr Image kSmall{5000, 7000, 0xFCCE0DD6D22458B8ull};
constexpr Image kLarge{50000, 40000, 0x8C7390AAAE8708BBull};  // three 40,960-byte reads

// The layout is head, magic, field, tail. Head byte i is i*7 and tail byte i is i*13+1, each cut
// to a char, so every image is the same from run to run.
std::string ProgramImage(bool stamped, const Image& image = kSmall) {
  std::string head(image.headSize, '\0'), tail(image.tailSize, '\0');
  for (size_t i = 0; i < head.size(); ++i) head[i] = static_cast<char>(i * 7);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 13 + 1);
  std::string file = head + std::string(reinterpret_cast<const char*>(kMagic), kMagicSize) +
                     std::string(kSumSize, '\0') + tail;
  // StoreSum writes the sum into the field, which starts right after the magic.
  if (stamped) StoreSum(reinterpret_cast<uint8_t*>(&file[head.size() + kMagicSize]), image.sum);
  return file;
}

// Points the simulated program path at the file and runs ProgramFileAltered inside a reader.
bool Altered(sim::SimPc& sim, const std::string& programPath) {
  sim.SetProgramPath(programPath);
  Reader r(sim.pc());
  bool altered = false;
  testing::RunInReader(sim, r, [&](Reader& rd) { altered = ProgramFileAltered(rd); });
  return altered;
}

// The checksum of a whole buffer fed in one piece.
uint64_t SumOf(const std::string& bytes) {
  Sum s;
  s.Add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return s.Value();
}

TEST(StartupIntegrity, ChecksumGivesKnownAnswers) {
  EXPECT_EQ(SumOf(""), 0xEF46DB3751D8E999ull);
  EXPECT_EQ(SumOf("a"), 0xE7D06037BD589A34ull);
  EXPECT_EQ(SumOf("abc"), 0xF1BB9439EC47D777ull);
  EXPECT_EQ(SumOf("foobar"), 0xF963114D49F1F85Eull);
  EXPECT_EQ(SumOf(ProgramImage(false)), kSmall.sum);
  EXPECT_EQ(SumOf(ProgramImage(false, kLarge)), kLarge.sum);
}

// However the bytes are cut into pieces, within a stripe of eight words, at
// its edges or at a kilobyte's, the sum is the same; the field's bytes count
// as zeros, whatever they hold.
TEST(StartupIntegrity, ChecksumFedInPiecesIsTheSame) {
  const std::string stamped = ProgramImage(true);
  const auto* bytes = reinterpret_cast<const uint8_t*>(stamped.data());
  const size_t field = kSmall.headSize + kMagicSize;
  // Each cut feeds the head in two pieces. A cut of 0, or one equal to the field offset, makes one
  // piece empty.
  for (size_t cut : {0, 1, 7, 63, 64, 65, 1023, 1024, 1025, 4097, static_cast<int>(field)}) {
    Sum s;
    s.Add(bytes, static_cast<size_t>(cut));
    s.Add(bytes + cut, field - static_cast<size_t>(cut));
    // The stamped field holds the sum, yet AddZeros in its place still gives the unstamped value.
    s.AddZeros(kSumSize);
    s.Add(bytes + field + kSumSize, stamped.size() - field - kSumSize);
    EXPECT_EQ(s.Value(), kSmall.sum) << cut;
  }
  // Sizes below, within and past one 64-byte stripe.
  for (size_t n : {size_t{3}, size_t{12}, size_t{40}, size_t{100}}) {
    Sum s;
    s.AddZeros(n);
    EXPECT_EQ(s.Value(), SumOf(std::string(n, '\0'))) << n;
  }
}

// The vector forms of the stripe step give the plain one's lanes exactly, so
// that a program stamped on one processor checks out on another.
TEST(StartupIntegrity, EveryFormOfTheStripeStepAgrees) {
  // 37 stripes of 64 bytes.
  std::string bytes(64 * 37, '\0');
  uint64_t x = 0x243F6A8885A308D3ull;
  for (char& c : bytes) {
    // A fixed-seed linear congruential step whose top byte is used, so the input is the same every
    // run.
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    c = static_cast<char>(x >> 56);
  }
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  uint64_t plain[8], other[8];
  // Each form starts from its own copy of kStartLanes.
  std::memcpy(plain, sum_detail::kStartLanes, sizeof plain);
  sum_detail::StripesPlain(plain, p, 37);
#if defined(__x86_64__)
  std::memcpy(other, sum_detail::kStartLanes, sizeof other);
  sum_detail::StripesSse2(other, p, 37);
  EXPECT_EQ(0, std::memcmp(plain, other, sizeof plain));
  if (pc::HasAvx2()) {
    std::memcpy(other, sum_detail::kStartLanes, sizeof other);
    sum_detail::StripesAvx2(other, p, 37);
    EXPECT_EQ(0, std::memcmp(plain, other, sizeof plain));
  }
#endif
  std::memcpy(other, sum_detail::kStartLanes, sizeof other);
  // Stripes is the form the program calls, whichever one it picks.
  sum_detail::Stripes(other, p, 37);
  EXPECT_EQ(0, std::memcmp(plain, other, sizeof plain));
}

TEST(StartupIntegrity, RecordedChecksumMatches) {
  for (const Image& image : {kSmall, kLarge}) {
    sim::SimPc sim;
    sim.WriteFile("KORVU.EXE", ProgramImage(true, image));
    EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE"))) << image.headSize;
  }
}

TEST(StartupIntegrity, ChangeBeyondTheFirstReadIsCaught) {
  // 40960 is the first byte of the second read, and 81920 + 100 lies in the third.
  for (size_t at : {size_t{40960}, size_t{81920 + 100}}) {
    sim::SimPc sim;
    std::string file = ProgramImage(true, kLarge);
    file[at] = static_cast<char>(file[at] ^ 0x01);
    sim.WriteFile("KORVU.EXE", file);
    EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE"))) << at;
  }
}

TEST(StartupIntegrity, ChangedBytesAreCaught) {
  // The first head byte, the last head byte (4999), and a byte 100 into the tail.
  for (size_t at : {size_t{0}, size_t{4999}, size_t{5000 + kMagicSize + kSumSize + 100}}) {
    sim::SimPc sim;
    std::string file = ProgramImage(true);
    file[at] = static_cast<char>(file[at] ^ 0x40);
    sim.WriteFile("KORVU.EXE", file);
    EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE"))) << at;
  }
  sim::SimPc sim;
  // Bytes appended after a correct image, and a file with no magic at all, both count as altered.
  sim.WriteFile("KORVU.EXE", ProgramImage(true) + "appended");
  EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE")));
  sim.WriteFile("NOFIELD.EXE", std::string(3000, 'x'));
  EXPECT_TRUE(Altered(sim, sim.Path("NOFIELD.EXE")));
}

TEST(StartupIntegrity, UnreadableFileIsNotCalledAltered) {
  sim::SimPc sim;
  // A missing file and a file whose read fails are both reported as not altered.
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
  // Unstamped, the file is altered. The tool is then run through the shell with the path in single
  // quotes.
  EXPECT_TRUE(Altered(sim, sim.Path("KORVU.EXE")));
  std::string cmd = std::string(KV_STAMP_TOOL) + " '" + sim.Path("KORVU.EXE") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The tool must produce exactly the stamped image, byte for byte.
  EXPECT_EQ(sim.ReadFile("KORVU.EXE"), ProgramImage(true));
  EXPECT_FALSE(Altered(sim, sim.Path("KORVU.EXE")));
#endif
}

TEST(StartupIntegrity, AlteredProgramWarnsAndEnds) {
  sim::SimPc sim;
  std::string file = ProgramImage(true);
  // Flipping one head byte must show the warning and stop before any data is read.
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

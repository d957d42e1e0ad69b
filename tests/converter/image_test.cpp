/*
 * Checks vlx::ReadImageSize, which reads through an open handle of the simulated PC how large a
 * program file's headers say its image is. A real executable must be covered whole. Fake images of
 * both widths and byte orders must end where declared, before any appended text. Empty, textual,
 * truncated or wrongly classed files must give kInvalidFormat.
 */
#include "converter/image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/converter/fixture.h"

namespace {

// Returns an open error unchanged; otherwise closes the handle whatever ReadImageSize answered.
int ImageSizeOf(sim::SimPc& m, const std::string& path, uint32_t& size) {
  uint16_t h = 0;
  if (int e = m.pc().Open(path, pc::kReadOnly, h)) return e;
  int r = vlx::ReadImageSize(m.pc(), h, size);
  m.pc().Close(h);
  return r;
}

TEST(ReadImageSize, OwnExecutableIsCoveredWhole) {
  // The test program is a real linker output: its headers cover the whole file.
  sim::SimPc m;
  struct stat st {};
  ASSERT_EQ(::stat("/proc/self/exe", &st), 0);
  uint32_t size = 0;
  ASSERT_EQ(ImageSizeOf(m, "/proc/self/exe", size), 0);
  EXPECT_EQ(size, static_cast<uint32_t>(st.st_size));
}

TEST(ReadImageSize, TextBehindTheImageIsNotPartOfIt) {
  struct {
    bool wide, big;
  } kinds[] = {{true, false}, {false, false}, {true, true}, {false, true}};
  for (auto k : kinds) {
    sim::SimPc m;
    m.WriteFile("P", vlxtest::FakeImage(1234, k.wide, k.big) + "appended text\r\n");
    uint32_t size = 0;
    EXPECT_EQ(ImageSizeOf(m, "P", size), 0) << k.wide << k.big;
    EXPECT_EQ(size, 1234u) << k.wide << k.big;
  }
}

TEST(ReadImageSize, FilesThatAreNoImageAreRejected) {
  std::string truncated = vlxtest::FakeImage(1000).substr(0, 900);
  std::string badClass = vlxtest::FakeImage(1000);
  // Byte 4 holds the class; 7 is neither value FakeImage writes there.
  badClass[4] = 7;
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a text", "hello world, this is not a program at all, just words\r\n"},
      {"shorter than its tables", truncated},
      {"unknown class", badClass},
  };
  for (const auto& c : cases) {
    sim::SimPc m;
    m.WriteFile("P", c.bytes);
    uint32_t size = 0;
    EXPECT_EQ(ImageSizeOf(m, "P", size), vlx::kInvalidFormat) << c.what;
  }
}

}  // namespace

// FindInLines on a line store: lines that cross from one text block into the
// next, texts of any bytes, and the same hits as the visible or raw text of
// each line searched the slow way.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "reader/search.h"
#include "tests/reader/startup_support.h"
#include "toolkit/output.h"

namespace korvu {
namespace {

using testing::RunInReader;

void Load(Reader& r, const std::string& text) {
  ASSERT_TRUE(StartLineStore(r));
  SplitIntoLines(r, reinterpret_cast<const uint8_t*>(text.data()),
                 static_cast<uint32_t>(text.size()));
  FinishLineStore(r);
}

struct Hit {
  bool found;
  int32_t top;
  int left;
  bool operator==(const Hit&) const = default;
};

Hit Find(Reader& r, const std::string& needle, bool markup, int32_t first, int32_t last) {
  r.view.SearchText = needle;
  r.view.MarkupOn = r.view.WholeLines = markup;
  r.view.TopLine = 1;
  r.view.LeftColumn = 1;
  const bool found = FindInLines(r, first, last);
  return {found, found ? r.view.TopLine : 0, found ? r.view.LeftColumn : 0};
}

// Each line fetched whole, upper-cased and, with markup, rendered.
Hit Reference(Reader& r, const std::string& needle, bool markup, int32_t first, int32_t last) {
  for (int32_t n = std::max(first, 1); n <= std::min(last, LineCount(r)); ++n) {
    std::string s = tk::UpperCase(LineText(r, n, true));
    uint16_t columns = 0;
    if (markup) RenderLine(r, s, false, 1, columns);
    const size_t at = s.find(needle);
    if (at != std::string::npos) return {true, n, static_cast<int>(at) + 1};
  }
  return {false, 0, 0};
}

TEST(SearchLines, LineCrossingIntoTheNextTextBlock) {
  // Lines of 100 bytes: line 328 holds bytes 32,700 to 32,799 of the store,
  // so its word at 32,760 runs across the end of the first block.
  std::string text;
  for (int i = 1; i <= 400; ++i) {
    std::string line(100, '.');
    if (i == 328) line.replace(60, 9, "crossword");
    if (i == 329) line.replace(0, 2, std::string(1, '\xF8') + "5");
    text += line + "\r\n";
  }
  sim::SimPc sim;
  Reader r(sim.pc());
  RunInReader(sim, r, [&](Reader& rd) {
    Load(rd, text);
    ASSERT_GE(rd.lines.BlocksUsed, 2);
    EXPECT_EQ(Find(rd, "CROSSWORD", false, 1, 400), (Hit{true, 328, 61}));
    EXPECT_EQ(Find(rd, "CROSSWORD", true, 1, 400), (Hit{true, 328, 61}));
    EXPECT_EQ(Find(rd, "CROSSWORD", true, 329, 400), (Hit{false, 0, 0}));
    // Never across the end of a line into the next one.
    EXPECT_EQ(Find(rd, "...." + std::string(1, '\xF8'), false, 1, 400), (Hit{false, 0, 0}));
    EXPECT_EQ(Find(rd, std::string(101, '.'), false, 1, 400), (Hit{false, 0, 0}));
  });
}

TEST(SearchLines, RangeRules) {
  sim::SimPc sim;
  Reader r(sim.pc());
  RunInReader(sim, r, [&](Reader& rd) {
    Load(rd, "a\r\nb\r\nab\r\n");
    EXPECT_EQ(Find(rd, "AB", false, 4, 9), (Hit{false, 0, 0}));  // first beyond the end
    EXPECT_EQ(Find(rd, "AB", false, 3, 99), (Hit{true, 3, 1}));  // last cut to LineCount
    EXPECT_EQ(Find(rd, "AB", false, 3, 2), (Hit{false, 0, 0}));
    EXPECT_EQ(Find(rd, "B", true, 1, 3), (Hit{true, 2, 1}));
  });
}

TEST(SearchLines, SameHitsAsTheTextOfEachLine) {
  // Lines and texts of any bytes, markup codes, 0xFF and byte 0 among them.
  const std::vector<std::string> pieces = {"a",
                                           "A",
                                           "b",
                                           "ab",
                                           "\xF8",
                                           "\xF8LNK",
                                           "\xF8lnk",
                                           "\xF8LKE",
                                           "\xF8"
                                           "ASC065",
                                           "\xF8"
                                           "ASC248",
                                           "\xF8"
                                           "COL123",
                                           "\xF8"
                                           "5",
                                           "\xFF",
                                           std::string(1, '\0'),
                                           "\x82",
                                           "\x90",
                                           " ",
                                           "z",
                                           "\x1b"};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 30);
    std::string text;
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
      std::string line;
      for (int k = count(rng); k > 0; --k) line += pieces[piece(rng)];
      line.resize(std::min<size_t>(line.size(), 250));
      text += line + "\r\n";
      lines.push_back(line);
    }
    sim::SimPc sim;
    Reader r(sim.pc());
    RunInReader(sim, r, [&](Reader& rd) {
      Load(rd, text);
      for (int t = 0; t < 60; ++t) {
        std::string needle;
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) needle += pieces[piece(rng)];
        needle = tk::UpperCase(needle);
        const int32_t first = 1 + static_cast<int32_t>(rng() % 300);
        for (bool markup : {false, true})
          EXPECT_EQ(Find(rd, needle, markup, first, 300), Reference(rd, needle, markup, first, 300))
              << "seed " << seed << " needle #" << t << (markup ? " markup" : " raw");
      }
    });
  }
}

}  // namespace
}  // namespace korvu

// The sweep of an article's text blocks finds exactly the lines that a search
// of each line's visible text, one by one, finds: lines cut at 255
// characters, lines across two blocks, markup, characters by number.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reader/search_all.h"
#include "reader/search_text.h"
#include "tests/reader/startup_support.h"

namespace korvu {
namespace {

using namespace korvu::testing;

// Pieces mix every line-end kind, the byte 0x82, BEL, and markup codes: a COL code, ASC097 for
// "a", a link named "ab" around "ba", a lone markup byte and a colour code. Several pieces are
// split into two adjacent literals because "\xF8C" would otherwise be read as one longer hex
// escape.
std::string RandomText(std::mt19937& rng, size_t bytes) {
  static const std::vector<std::string> kPieces = {"a",
                                                   "A",
                                                   "b",
                                                   "B",
                                                   "ab",
                                                   " ",
                                                   "\t",
                                                   "\r\n",
                                                   "\r\n",
                                                   "\n",
                                                   "\r",
                                                   "\x82",
                                                   "x",
                                                   "\xF8"
                                                   "COL0E",
                                                   "\xF8"
                                                   "ASC097",
                                                   "\xF8LNKab\xF8"
                                                   "ba\xF8LKE",
                                                   "\xF8",
                                                   "\xF8"
                                                   "5",
                                                   "zz",
                                                   "\x07"};
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1), run(0, 300);
  std::string s;
  while (s.size() < bytes) {
    // About once per kPieces.size() pieces, a run of up to 300 'a's makes lines longer than the
    // 255-character cut.
    if (pick(rng) == 0) s += std::string(run(rng), 'a');  // long lines, cut at 255
    s += kPieces[pick(rng)];
  }
  return s;
}

TEST(SearchAllLines, SweepFindsWhatTheLineByLineSearchFinds) {
  sim::SimPc sim;
  Reader r(sim.pc());
  RunInReader(sim, r, [](Reader& r) {
    // The fixed seed keeps every round's text the same from run to run.
    std::mt19937 rng(11);
    const std::vector<std::string> needles = {
        "A", "AB", "BA", "A A", "AAB", "B\x82", "ZZ A", "^G", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};
    for (int round = 0; round < 6; ++round) {
      // The first three rounds are short. The last three, 150000 bytes each, must fill more than
      // three text blocks, as checked below.
      const std::string text = RandomText(rng, round < 3 ? 3000 : 150000);
      LineStore s;
      // CR as a line end alternates by round, while LF always ends a line.
      s.CrEndsLine = round % 2 == 0;
      s.LfEndsLine = true;
      // Only round 4 writes through the console, so BEL is stored as the caret pair that the
      // needle "^G" matches.
      r.tk.settings.DirectScreen = round != 4;  // control bytes as caret pairs
      ASSERT_TRUE(RestartLineStore(r, s));
      SplitIntoLines(r, s, reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint32_t>(text.size()));
      FinishLineStore(r, s);
      if (round >= 3) {
        EXPECT_GT(s.BlocksUsed, 3) << round;
      }
      for (const std::string& needle : needles) {
        std::vector<int32_t> swept, each;
        // The sweep's list of matching line numbers must equal, in order, the lines that the
        // one-line search accepts when each line's pieces are tried separately.
        FindLinesIn(r, s, needle, swept);
        for (int32_t n = 1; n <= s.LineCount; ++n)
          if (FindInVisibleLine(r, PiecesOf(s, n), needle)) each.push_back(n);
        EXPECT_EQ(swept, each) << "round " << round << " needle " << needle;
        // A caret pair is stored only where the screen is not written directly.
        if (round >= 3 && (needle != "^G" || round == 4)) {
          EXPECT_FALSE(each.empty()) << needle;
        }
      }
    }
  });
}

}  // namespace
}  // namespace korvu

namespace korvu {
namespace {

// The convention the plain byte-by-byte count gives.
std::pair<bool, bool> CountedOneByOne(const std::string& b, bool cr, bool lf) {
  // CR followed by LF counts as one pair and skips the LF, and any other CR or LF counts alone. In
  // "\r\r\n", for example, that gives one lone CR and one pair.
  uint32_t pairs = 0, lone = 0, feeds = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
      ++pairs;
      ++i;
    } else if (b[i] == '\r') {
      ++lone;
    } else if (b[i] == '\n') {
      ++feeds;
    }
  }
  if (pairs == 0 && lone == 0 && feeds == 0) return {false, false};
  // Pairs win when they outnumber both other kinds, or when there are more than five of them. For
  // example, 2 pairs and 3 lone LFs fall through to the LF-only case below.
  if ((pairs > lone && pairs > feeds) || pairs > 5) return {true, true};
  if (lone > feeds) return {true, false};
  if (feeds > lone) return {false, true};
  // A tie between lone CRs and LFs, with pairs not winning, leaves the flags as they came in.
  return {cr, lf};
}

TEST(SearchAllLines, LineEndsCountedSixteenAtATimeAsOneByOne) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 5), size(0, 9000);
  for (int round = 0; round < 300; ++round) {
    // Rounds 0 to 39 try every length from 0 to 39 bytes; the others take random lengths up to
    // 9000.
    std::string b(static_cast<size_t>(round < 40 ? round : size(rng)), 'x');
    // CR and LF each appear twice in the pool, so line ends are more common than letters.
    for (char& c : b) c = "\r\n\r\nab"[byte(rng)];
    // Every third round keeps only bytes at multiples of 37, leaving sparse line ends.
    if (round % 3 == 0)  // mostly text, a few ends
      for (size_t i = 0; i < b.size(); ++i)
        if (i % 37) b[i] = 'q';
    LineStore s;
    s.CrEndsLine = round % 2 == 0;
    // Over round % 4 the starting flags run through all four CR/LF combinations, which matter only
    // when the counts tie.
    s.LfEndsLine = round % 4 < 2;
    const auto want = CountedOneByOne(b, s.CrEndsLine, s.LfEndsLine);
    DetectLineEnds(s, reinterpret_cast<const uint8_t*>(b.data()), static_cast<uint32_t>(b.size()));
    EXPECT_EQ(std::make_pair(s.CrEndsLine, s.LfEndsLine), want) << round;
  }
}

}  // namespace
}  // namespace korvu

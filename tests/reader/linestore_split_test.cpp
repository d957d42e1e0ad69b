// Cutting article bytes into the line store and reading lines back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "reader/reader.h"
#include "tests/support/sim_pc.h"

namespace korvu {
namespace {

// Store builds a Reader on a simulated PC and sets the line-end conventions and the two display
// flags before StartLineStore, because the split reads them as bytes arrive. The constructor
// expects StartLineStore to succeed, so the out-of-memory start below uses a bare Reader instead.
struct Store {
  sim::SimPc sim;
  Reader r{sim.pc()};
  Store(bool cr = true, bool lf = true, bool raw = false, bool tabs = true) {
    r.lines.CrEndsLine = cr;
    r.lines.LfEndsLine = lf;
    r.tk.settings.DirectScreen = raw;
    r.tk.settings.TabRejected = tabs;
    EXPECT_TRUE(StartLineStore(r));
  }
  // Successive Feed calls add to the same store, so state left at the end of one buffer, such as a
  // pending CR, carries into the next.
  void Feed(std::string_view bytes) {
    SplitIntoLines(r, reinterpret_cast<const uint8_t*>(bytes.data()),
                   static_cast<uint32_t>(bytes.size()));
  }
  // Line numbers run from 1 to LineCount. Passing true asks LineText for the whole line, not the
  // window that starts at view.LeftColumn.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (int32_t n = 1; n <= LineCount(r); ++n) out.push_back(LineText(r, n, true));
    return out;
  }
};

struct SplitCase {
  const char* name;
  std::string text;
  bool cr, lf, raw, tabs;
  std::vector<std::string> lines;
};

TEST(LineStoreSplit, CutsLinesByConvention) {
  const std::vector<SplitCase> cases = {
      {"crlf", "A\r\nB\r\n", true, true, false, true, {"A", "B"}},
      {"crlf no final end", "A\r\nB", true, true, false, true, {"A", "B"}},
      {"crlf empty lines", "\r\n\r\nX", true, true, false, true, {"", "", "X"}},
      {"cr only keeps lf as caret", "A\r\nB\r\n", true, false, false, true, {"A", "^JB", "^J"}},
      {"cr only raw keeps lf byte", "A\r\nB\r\n", true, false, true, true, {"A", "\nB", "\n"}},
      {"lf only shows cr as caret", "A\nB\r", false, true, false, true, {"A", "B^M"}},
      {"neither", "A\r\nB", false, false, false, true, {"A^M^JB"}},
      {"cr cr lf", "\r\r\n", true, true, false, true, {"^M"}},
      {"cr cr lf raw", "\r\r\n", true, true, true, true, {"\r"}},
      {"tab to eight blanks", "ab\tc", true, true, false, true, {"ab        c"}},
      {"tab kept", "ab\tc", true, true, false, false, {"ab\tc"}},
      {"bel and backspace", "\a\b", true, true, false, true, {"^G^H"}},
      {"bel raw", "\a", true, true, true, true, {"\a"}},
      {"other controls unchanged",
       std::string("\x01\x0b\x0c\x00", 4),
       true,
       true,
       false,
       true,
       {std::string("\x01\x0b\x0c\x00", 4)}},
      {"high bytes unchanged", "\xfe\xf8\x1a", true, true, false, true, {"\xfe\xf8\x1a"}},
      {"pending cr at the end dropped", "A\r", true, true, false, true, {"A"}},
  };
  // Each case gets a fresh Store. FinishLineStore must run before reading back, so that a last
  // line without a line end, like "B" in "A\r\nB", is counted.
  for (const auto& c : cases) {
    Store s(c.cr, c.lf, c.raw, c.tabs);
    s.Feed(c.text);
    FinishLineStore(s.r);
    EXPECT_EQ(s.Lines(), c.lines) << c.name;
  }
}

// "A\r" then "\nB\r" joins into one CR LF that ends "A". The CR after "B" meets "C", so it is a
// lone CR; with both flags on it stays in the line as ^M.
TEST(LineStoreSplit, CarriageReturnPendsAcrossBuffers) {
  Store s;
  s.Feed("A\r");
  s.Feed("\nB\r");
  s.Feed("C");
  FinishLineStore(s.r);
  EXPECT_EQ(s.Lines(), (std::vector<std::string>{"A", "B^MC"}));
}

// 300 x's break after 255, leaving 45, which the CR LF ends. 255 y's fill a line exactly, so the
// following CR LF ends an empty line.
TEST(LineStoreSplit, LongLinesBreakAt255) {
  Store s;
  s.Feed(std::string(300, 'x') + "\r\n" + std::string(255, 'y') + "\r\nz");
  FinishLineStore(s.r);
  auto lines = s.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(255, 'x'));
  EXPECT_EQ(lines[1], std::string(45, 'x'));
  EXPECT_EQ(lines[2], std::string(255, 'y'));
  // The line end right after a forced break gives an empty line.
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "z");
}

// A tab always becomes eight blanks, as "ab\tc" above shows. 250 + 8 = 258, so five blanks finish
// the 255-character line and the other three start the next one before "b".
TEST(LineStoreSplit, TabExpansionCountsTowardTheLimit) {
  Store s;
  s.Feed(std::string(250, 'a') + "\tb");
  FinishLineStore(s.r);
  auto lines = s.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(250, 'a') + "     ");
  EXPECT_EQ(lines[1], "   b");
}

TEST(LineStoreSplit, LineCrossingABlockComesBackWhole) {
  Store s;
  // Fill block 1 up to 68 bytes before its end, then a line of 100 characters.
  for (int i = 0; i < 326; ++i) s.Feed(std::string(100, 'f') + "\r\n");
  // 326 lines of 100 characters store 32600 bytes; line ends take no room. This fills the first
  // block to 68 bytes short of its end, so the next line's 68 a's end block 1 and its 32 b's open
  // block 2.
  int rest = kTextBlockSize - 68 - 32600;
  s.Feed(std::string(rest, 'g') + "\r\n");
  std::string line(68, 'a');
  line += std::string(32, 'b');
  s.Feed(line + "\r\nafter\r\n");
  FinishLineStore(s.r);
  int32_t n = LineCount(s.r);
  EXPECT_EQ(LineText(s.r, n - 1, true), line);
  EXPECT_EQ(LineText(s.r, n, true), "after");
  EXPECT_EQ(LineText(s.r, n - 2, true), std::string(rest, 'g'));
  EXPECT_EQ(s.r.lines.BlocksUsed, 2);
}

// Random articles over several blocks, checked against a plain reference cut.
TEST(LineStoreSplit, MatchesReferenceOverManyBlocks) {
  // The fixed seed makes every run the same. Lengths 0 to 254 stay under the forced break, and
  // bytes 0x20 to 0xFF contain no control byte, so each stored line equals its reference text.
  std::mt19937 rng(7);
  for (int round = 0; round < 4; ++round) {
    Store s;
    std::string text;
    std::vector<std::string> expect;
    while (text.size() < 150000) {
      int len = std::uniform_int_distribution<int>(0, 254)(rng);
      std::string line;
      for (int i = 0; i < len; ++i)
        line.push_back(static_cast<char>(std::uniform_int_distribution<int>(0x20, 0xFF)(rng)));
      expect.push_back(line);
      text += line + "\r\n";
    }
    // Feed in uneven buffers, splitting CR LF pairs now and then.
    size_t pos = 0;
    while (pos < text.size()) {
      // Chunks of 1 to 50000 bytes can end between a CR and its LF. The min keeps the last chunk
      // inside the text.
      size_t n =
          std::min<size_t>(text.size() - pos, std::uniform_int_distribution<size_t>(1, 50000)(rng));
      s.Feed(std::string_view(text).substr(pos, n));
      pos += n;
    }
    FinishLineStore(s.r);
    ASSERT_EQ(LineCount(s.r), static_cast<int32_t>(expect.size()));
    for (size_t i = 0; i < expect.size(); ++i)
      ASSERT_EQ(LineText(s.r, static_cast<int32_t>(i + 1), true), expect[i]) << "line " << i + 1;
  }
}

TEST(LineStoreText, WindowStartsAtLeftColumn) {
  Store s;
  std::string longLine;
  for (int i = 0; i < 255; ++i) longLine.push_back(static_cast<char>('!' + i % 90));
  s.Feed(longLine + "short\r\n");  // the forced break ends line 1
  FinishLineStore(s.r);
  struct {
    int left;
    int32_t line;
    std::string want;
  } cases[] = {
      {1, 1, longLine.substr(0, 80)},
      {250, 1, longLine.substr(249)},
      {176, 1, longLine.substr(175)},
      {5, 2, "t"},
      {6, 2, ""},
      {255, 2, ""},
  };
  for (const auto& c : cases) {
    // With false, LineText returns at most 80 characters from LeftColumn, which counts from 1. For
    // example, 250 leaves the 6 characters at indexes 249 to 254, and column 6 of "short" is past
    // its end, giving an empty string.
    s.r.view.LeftColumn = static_cast<uint8_t>(c.left);
    EXPECT_EQ(LineText(s.r, c.line, false), c.want) << c.left << "/" << c.line;
  }
  // Line numbers outside 1 to LineCount give an empty string.
  EXPECT_EQ(LineText(s.r, 0, true), "");
  EXPECT_EQ(LineText(s.r, 3, true), "");
  EXPECT_EQ(LineText(s.r, -5, false), "");
}

TEST(LineStoreLimits, BlockLimitEndsLoadingWithLinesSoFar) {
  Store s;
  std::string line(200, 'q');
  line += "\r\n";
  // 20 blocks hold 655360 characters; offer more.
  for (int i = 0; i < 3500 && s.r.lines.MemoryAvailable; ++i) s.Feed(line);
  EXPECT_FALSE(s.r.lines.MemoryAvailable);
  EXPECT_EQ(s.r.lines.BlocksUsed, kMaxTextBlocks);
  // Integer division keeps only whole lines, and the last line is checked to be a full 200
  // characters.
  EXPECT_EQ(LineCount(s.r), kMaxTextBlocks * kTextBlockSize / 200);
  EXPECT_EQ(LineText(s.r, LineCount(s.r), true), std::string(200, 'q'));
}

TEST(LineStoreLimits, TableLimitStopsCountingLines) {
  Store s;
  std::string empties;
  for (int i = 0; i < 1000; ++i) empties += "\r\n";
  // Empty lines use no text, so only the end tables bound the count. The unbounded loop relies on
  // MemoryAvailable going false.
  int32_t cap = kMaxEndTables * kEndTableEntries;
  while (s.r.lines.MemoryAvailable) s.Feed(empties);
  EXPECT_EQ(LineCount(s.r), cap);
  EXPECT_EQ(LineText(s.r, cap, true), "");
}

TEST(LineStoreLimits, HeapRunningOutStopsMidArticle) {
  Store s;
  // StartLineStore has already taken the first block, so room for two more blocks caps BlocksUsed
  // at 3.
  s.r.pc.heap.set_capacity(s.r.pc.heap.used() + 2 * kTextBlockSize);
  std::string line(100, 'm');
  line += "\r\n";
  for (int i = 0; i < 2000 && s.r.lines.MemoryAvailable; ++i) s.Feed(line);
  EXPECT_FALSE(s.r.lines.MemoryAvailable);
  EXPECT_LE(s.r.lines.BlocksUsed, 3);
  int32_t n = LineCount(s.r);
  ASSERT_GT(n, 0);
  EXPECT_EQ(LineText(s.r, n, true), std::string(100, 'm'));
  // A finished store with memory gone keeps what it had.
  FinishLineStore(s.r);
  EXPECT_EQ(LineCount(s.r), n);
}

TEST(LineStoreLimits, NoFirstBlockWithoutMemory) {
  sim::SimPc sim;
  Reader r(sim.pc());
  // 1000 bytes is not enough for the first block, so StartLineStore returns false.
  r.pc.heap.set_capacity(r.pc.heap.used() + 1000);
  EXPECT_FALSE(StartLineStore(r));
}

struct DetectCase {
  std::string text;
  bool before;  // convention of the previous article (both flags)
  bool cr, lf;
};

TEST(LineStoreDetect, ChoosesConventionFromFirstBuffer) {
  const std::vector<DetectCase> cases = {
      {"", true, false, false},
      {"plain text", true, false, false},
      {"a\r\nb\r\nc\r\nd\rx\ry\rz\r", true, true, false},  // 3 pairs, 4 lone CR
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\r\r\r\r\r\r\r", false, true, true},
      {"a\nb\nc\r\n", true, false, true},
      {"a\r\nb\rc\n", false, false, false},  // a tie keeps the previous one
      {"a\r\nb\rc\n", true, true, true},
      {"a\r", true, true, false},  // a CR as the last byte counts as lone
  };
  // Each case gets a fresh Reader whose two flags are set from before. Text with no CR or LF
  // clears both flags whatever came before, and a tie leaves the previous choice.
  for (const auto& c : cases) {
    sim::SimPc sim;
    Reader r(sim.pc());
    r.lines.CrEndsLine = r.lines.LfEndsLine = c.before;
    DetectLineEnds(r, reinterpret_cast<const uint8_t*>(c.text.data()),
                   static_cast<uint32_t>(c.text.size()));
    EXPECT_EQ(r.lines.CrEndsLine, c.cr) << c.text;
    EXPECT_EQ(r.lines.LfEndsLine, c.lf) << c.text;
  }
}

TEST(LineStoreKeys, QueueHoldsThirtyOneBytes) {
  sim::SimPc sim;
  Reader r(sim.pc());
  // The queue takes 31 bytes and the 32nd is refused. The last byte kept is index 30, 'a' + 30 %
  // 26 = 'e'.
  for (int i = 0; i < 32; ++i) QueueKey(r, static_cast<uint8_t>('a' + i % 26));
  EXPECT_EQ(r.tk.PendingKeys.size(), 31u);
  EXPECT_EQ(r.tk.PendingKeys.back(), 'a' + 30 % 26);
}

TEST(LineStoreKeys, ExtendedKeyThatDoesNotFitIsDroppedWhole) {
  sim::SimPc sim;
  Reader r(sim.pc());
  for (int i = 0; i < 30; ++i) QueueKey(r, 'k');
  // An extended key reaches the queue as a 0 byte and then its scan byte. ReadKey returns the 0.
  r.pc.PushKey({0, 0x48});
  EXPECT_EQ(r.pc.ReadKey(), 0);
  // With 30 bytes queued there is one slot, too few for both bytes. QueueKeyTook returns true,
  // having read the scan byte from the PC, and queues neither byte.
  EXPECT_TRUE(QueueKeyTook(r, 0));
  EXPECT_EQ(r.tk.PendingKeys, std::string(30, 'k'));
  EXPECT_FALSE(r.pc.KeyAvailable());
}

TEST(LineStoreKeys, ExtendedKeyThatFitsKeepsBothBytes) {
  sim::SimPc sim;
  Reader r(sim.pc());
  for (int i = 0; i < 29; ++i) QueueKey(r, 'k');
  // With two slots free, both bytes are queued and QueueKeyTook returns false for each.
  EXPECT_FALSE(QueueKeyTook(r, 0));
  EXPECT_FALSE(QueueKeyTook(r, 0x48));
  EXPECT_EQ(r.tk.PendingKeys.size(), 31u);
  EXPECT_EQ(r.tk.PendingKeys.substr(29), std::string("\0\x48", 2));
}

}  // namespace
}  // namespace korvu

// Terminal bytes to PC keys: the table of sequences, control bytes, UTF-8,
// Alt+letter, and the lone Esc on either side of its delay.
#include "toolkit/hosts/term_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/platform/keys.h"

namespace pc::term {
namespace {

std::vector<TermInput> FeedAll(KeyDecoder& d, const std::string& bytes, uint64_t now = 1000) {
  std::vector<TermInput> out;
  for (char c : bytes) d.Feed(static_cast<uint8_t>(c), now, out);
  return out;
}

// All bytes at once, then time enough for any Esc to settle.
std::vector<BiosKey> Keys(const std::string& bytes) {
  KeyDecoder d;
  std::vector<TermInput> out = FeedAll(d, bytes);
  d.Expire(1000 + KeyDecoder::kEscDelayMs, out);
  std::vector<BiosKey> keys;
  for (const TermInput& in : out) {
    EXPECT_EQ(in.kind, TermInput::Kind::kKey);
    keys.push_back(in.key);
  }
  return keys;
}

struct SeqCase {
  const char* bytes;
  uint8_t ch, scan;
};

TEST(TermKeys, SequencesAndBytesBecomePcKeys) {
  const SeqCase cases[] = {
      {"a", 'a', 0x1E},
      {"Z", 'Z', 0x2C},
      {"5", '5', 0},
      {"\r", 13, scan::kEnter},
      {"\x7f", 8, scan::kBackspace},
      {"\x08", 8, scan::kBackspace},
      {"\t", 9, scan::kTab},
      {"\x03", 3, scan::kBreak},
      {"\x01", 1, 0x1E},
      {"\x06", 6, 0x21},
      {"\x11", 17, 0x10},
      {"\x12", 18, 0x13},
      {"\x1b[A", 0, scan::kUp},
      {"\x1bOB", 0, scan::kDown},
      {"\x1b[C", 0, scan::kRight},
      {"\x1bOD", 0, scan::kLeft},
      {"\x1b[H", 0, scan::kHome},
      {"\x1b[1~", 0, scan::kHome},
      {"\x1b[F", 0, scan::kEnd},
      {"\x1b[4~", 0, scan::kEnd},
      {"\x1b[5~", 0, scan::kPgUp},
      {"\x1b[6~", 0, scan::kPgDn},
      {"\x1b[2~", 0, scan::kIns},
      {"\x1b[3~", 0, scan::kDel},
      {"\x1bOP", 0, scan::kF1},
      {"\x1b[[E", 0, scan::kF5},
      {"\x1b[15~", 0, scan::kF5},
      {"\x1b[18~", 0, scan::kF7},
      {"\x1b[21~", 0, scan::kF10},
      {"\x1b[1;5C", 0, scan::kCtrlRight},
      {"\x1b[1;5D", 0, scan::kCtrlLeft},
      {"\x1b[1;5H", 0, scan::kCtrlHome},
      {"\x1b[1;5F", 0, scan::kCtrlEnd},
      {"\x1bOc", 0, scan::kCtrlRight},
      {"\x1b[18;3~", 0, scan::kAltF7},
      {"\x1b\x1b[18~", 0, scan::kAltF7},
      {"\x1b"
       "d",
       0, scan::kAltD},
      {"\x1bX", 0, scan::kAltX},
      {"\xc3\xa4", 0x84, 0},
      {"\xe2\x96\x91", 0xB0, 0},
  };
  for (const SeqCase& c : cases) {
    std::vector<BiosKey> keys = Keys(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0].ch, c.ch) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0].scan, c.scan) << testing::PrintToString(std::string(c.bytes));
  }
}

// Keys with Shift, Ctrl and Alt as xterm, tmux and rxvt send them.
TEST(TermKeys, ModifiedKeysBecomeTheirPcScanCodes) {
  const SeqCase cases[] = {
      {"\x1b[1;2A", 0, scan::kUp},
      {"\x1b[1;5A", 0, 0x8D},
      {"\x1b[1;3B", 0, 0xA0},
      {"\x1b[1;6D", 0, scan::kCtrlLeft},
      {"\x1b[1;2H", 0, scan::kHome},
      {"\x1b[1;5H", 0, scan::kCtrlHome},
      {"\x1b[1;5F", 0, scan::kCtrlEnd},
      {"\x1b[1;7C", 0, 0x9D},
      {"\x1b[5;5~", 0, 0x84},
      {"\x1b[6;2~", 0, scan::kPgDn},
      {"\x1b[2;5~", 0, 0x92},
      {"\x1b[3;3~", 0, 0xA3},
      {"\x1b[1;5~", 0, scan::kCtrlHome},
      {"\x1b[4;5~", 0, scan::kCtrlEnd},
      {"\x1b[1;2P", 0, 0x54},
      {"\x1b[1;5S", 0, 0x61},
      {"\x1bO2Q", 0, 0x55},
      {"\x1bO5C", 0, scan::kCtrlRight},
      {"\x1b[15;2~", 0, 0x58},
      {"\x1b[18;3~", 0, scan::kAltF7},
      {"\x1b[18;5~", 0, 0x64},
      {"\x1b[21;3~", 0, 0x71},
      {"\x1b[17;4~", 0, 0x6D},
      {"\x1b[5^", 0, 0x84},
      {"\x1b[3^", 0, 0x93},
      {"\x1b[8^", 0, scan::kCtrlEnd},
      {"\x1b[2$", 0, scan::kIns},
      {"\x1b\x1b[18~", 0, scan::kAltF7},
  };
  for (const SeqCase& c : cases) {
    std::vector<BiosKey> keys = Keys(c.bytes);
    ASSERT_EQ(keys.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0].ch, c.ch) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(keys[0].scan, c.scan) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(TermKeys, LoneEscWaitsForItsDelay) {
  KeyDecoder d;
  std::vector<TermInput> out;
  d.Feed(0x1B, 500, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.Waiting());
  d.Expire(500 + KeyDecoder::kEscDelayMs - 1, out);
  EXPECT_TRUE(out.empty());
  d.Expire(500 + KeyDecoder::kEscDelayMs, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key.ch, 27);
  EXPECT_EQ(out[0].key.scan, scan::kEsc);
  EXPECT_FALSE(d.Waiting());
}

TEST(TermKeys, SequenceCompletedJustBeforeTheDelayIsOneKey) {
  KeyDecoder d;
  std::vector<TermInput> out;
  d.Feed(0x1B, 0, out);
  d.Expire(KeyDecoder::kEscDelayMs - 1, out);
  d.Feed('[', KeyDecoder::kEscDelayMs - 1, out);
  d.Feed('B', KeyDecoder::kEscDelayMs - 1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key.ch, 0);
  EXPECT_EQ(out[0].key.scan, scan::kDown);
}

TEST(TermKeys, EscFollowedByAControlByteIsTwoKeys) {
  std::vector<BiosKey> keys = Keys("\x1b\r");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].ch, 27);
  EXPECT_EQ(keys[1].ch, 13);
}

TEST(TermKeys, TwoEscapesAloneAreTwoEscKeys) {
  std::vector<BiosKey> keys = Keys("\x1b\x1b");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].ch, 27);
  EXPECT_EQ(keys[1].ch, 27);
}

TEST(TermKeys, UnknownSequencesAreDroppedWithoutStrayCharacters) {
  std::vector<BiosKey> keys = Keys("\x1b[23;2~\x1b[99~x\x1bOZ\x1b[2;5X");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ch, 'x');
}

TEST(TermKeys, TypedTextAndKeysKeepTheirOrder) {
  std::vector<BiosKey> keys = Keys("ab\x1b[Bc\x1b[6~");
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].ch, 'a');
  EXPECT_EQ(keys[1].ch, 'b');
  EXPECT_EQ(keys[2].scan, scan::kDown);
  EXPECT_EQ(keys[3].ch, 'c');
  EXPECT_EQ(keys[4].scan, scan::kPgDn);
}

TEST(TermKeys, CharactersWithoutAGlyphAreDropped) {
  std::vector<BiosKey> keys = Keys(
      "\xe2\x82\xac"
      "a");  // the euro sign is not in code page 437
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].ch, 'a');
}

TEST(TermKeys, MouseReportsComeOutBetweenKeys) {
  KeyDecoder d;
  std::vector<TermInput> out = FeedAll(d, "q\x1b[<0;12;7Mw");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].key.ch, 'q');
  ASSERT_EQ(out[1].kind, TermInput::Kind::kMouse);
  EXPECT_EQ(out[1].mouse.kind, MouseReport::Kind::kPress);
  EXPECT_EQ(out[1].mouse.column, 12);
  EXPECT_EQ(out[1].mouse.row, 7);
  EXPECT_EQ(out[2].key.ch, 'w');
}

}  // namespace
}  // namespace pc::term

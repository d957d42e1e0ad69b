/*
 * Checks pc::LineKeyDecoder, which turns the bytes of a terminal line into PC keys, each a
 * character and a scan code. Bytes are fed with a time in milliseconds. An Esc is held until the
 * bytes after it show whether it starts a sequence, and Flush after kEscDelayMs releases it on its
 * own. Incomplete sequences fall apart into single keys, and sequences for keys a PC keyboard
 * lacks give nothing.
 */
#include "toolkit/hosts/line_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/platform/keys.h"

namespace {

using pc::BiosKey;

// Feeds the bytes at one moment, then lets the Esc delay pass.
std::vector<std::pair<int, int>> Decode(const std::string& bytes) {
  pc::LineKeyDecoder d;
  std::vector<BiosKey> out;
  // All bytes share one time, so no Esc times out in the middle of a sequence.
  for (char c : bytes) d.Feed(static_cast<uint8_t>(c), 1000, out);
  d.Flush(1000 + pc::LineKeyDecoder::kEscDelayMs, out);
  std::vector<std::pair<int, int>> keys;
  for (BiosKey k : out) keys.emplace_back(k.ch, k.scan);
  return keys;
}

using Keys = std::vector<std::pair<int, int>>;

TEST(LineKeyDecoder, BytesBecomePcKeys) {
  namespace s = pc::scan;
  const struct {
    std::string bytes;
    Keys want;
  } cases[] = {
      {"a", {{'a', 0}}},
      {"\r", {{13, s::kEnter}}},
      {"\x7f", {{8, s::kBackspace}}},
      {"\x03", {{3, s::kBreak}}},
      {"\xe4", {{0xE4, 0}}},
      {"\x1b", {{27, s::kEsc}}},
      {"\x1b\x1b", {{27, s::kEsc}, {27, s::kEsc}}},
      {"\x1b[A", {{0, s::kUp}}},
      {"\x1bOB", {{0, s::kDown}}},
      {"\x1b[6~", {{0, s::kPgDn}}},
      {"\x1b[1;5C", {{0, s::kCtrlRight}}},
      {"\x1bOP", {{0, s::kF1}}},
      {"\x1b[[E", {{0, s::kF5}}},
      {"\x1b[21~x", {{0, s::kF10}, {'x', 0}}},
      {"\x1bx", {{0, s::LetterScan('x')}}},
      {"\x1b[", {{27, s::kEsc}, {'[', 0}}},
      {"\x1b[99~", {}},  // no such key on a PC keyboard
      {"\x1b[A\x1b[B", {{0, s::kUp}, {0, s::kDown}}},
  };
  // The first byte is dropped from the message, so a leading Esc does not garble the output.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << c.bytes.substr(1);
}

TEST(LineKeyDecoder, LoneEscWaitsForItsDelay) {
  pc::LineKeyDecoder d;
  std::vector<BiosKey> out;
  d.Feed(27, 1000, out);
  d.Flush(1000 + pc::LineKeyDecoder::kEscDelayMs - 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.WaitLeft(1049), 1u);
  // '[' and 'C' arriving within the wait join the held Esc into one Right key, with no lone Esc
  // before it.
  d.Feed('[', 1049, out);
  d.Feed('C', 1049, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].ch, 0);
  EXPECT_EQ(out[0].scan, pc::scan::kRight);
}

}  // namespace

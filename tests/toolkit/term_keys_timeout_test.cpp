// What the key decoder makes of input that stops halfway: once the Esc delay
// has passed, a lone Esc O is Alt+O and a sequence cut short is dropped
// without stray characters; before it, nothing is decided.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/hosts/term_keys.h"
#include "toolkit/platform/keys.h"

namespace pc::term {
namespace {

constexpr uint64_t kDelay = KeyDecoder::kEscDelayMs;
// The PC keyboard's scan codes of the letter keys O, K and A.
constexpr uint8_t kScanO = 0x18, kScanK = 0x25, kScanA = 0x1E;

struct Key {
  uint8_t ch, scan;
  bool operator==(const Key&) const = default;
};

std::vector<Key> KeysOf(const std::vector<TermInput>& in) {
  std::vector<Key> keys;
  for (const TermInput& i : in) {
    EXPECT_EQ(i.kind, TermInput::Kind::kKey);
    keys.push_back({i.key.ch, i.key.scan});
  }
  return keys;
}

TEST(TermKeysTimeout, InputThatStopsHalfway) {
  struct Case {
    const char* what;
    std::string first;  // fed at time 0
    std::string then;   // fed once the delay has passed
    std::vector<Key> keys;
  } cases[] = {
      {"Esc O alone is Alt+O", "\x1bO", "", {{0, kScanO}}},
      {"Esc O, then a letter", "\x1bO", "k", {{0, kScanO}, {'k', kScanK}}},
      {"cut-short cursor key", "\x1b[1;", "a", {{'a', kScanA}}},
      {"cut-short function key", "\x1b[15", "a", {{'a', kScanA}}},
      {"cut-short mouse report", "\x1b[<0;12", "a", {{'a', kScanA}}},
      {"cut-short X10 mouse report", "\x1b[M ", "a", {{'a', kScanA}}},
      {"Esc, then a letter late", "\x1b", "a", {{27, scan::kEsc}, {'a', kScanA}}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    std::vector<TermInput> out;
    for (char b : c.first) d.Feed(static_cast<uint8_t>(b), 0, out);
    d.Expire(kDelay - 1, out);
    EXPECT_TRUE(out.empty()) << c.what << ": decided before the delay";
    EXPECT_TRUE(d.Waiting()) << c.what;
    d.Expire(kDelay, out);
    EXPECT_FALSE(d.Waiting()) << c.what;
    for (char b : c.then) d.Feed(static_cast<uint8_t>(b), kDelay + 1, out);
    d.Expire(10 * kDelay, out);
    EXPECT_EQ(KeysOf(out), c.keys) << c.what;
  }
}

TEST(TermKeysTimeout, SequenceFinishedWithinTheDelayIsItsKey) {
  KeyDecoder d;
  std::vector<TermInput> out;
  d.Feed(0x1B, 0, out);
  d.Feed('O', 0, out);
  d.Expire(kDelay - 1, out);
  d.Feed('P', kDelay - 1, out);
  d.Expire(10 * kDelay, out);
  EXPECT_EQ(KeysOf(out), (std::vector<Key>{{0, scan::kF1}}));
}

}  // namespace
}  // namespace pc::term

// What the key decoder makes of input that stops halfway: once the Esc delay
// has passed, a lone Esc O is Alt+O and a sequence cut short is dropped
// without stray characters; before it, nothing is decided. An Esc followed at
// once by a key's sequence is Esc, then that key, however the bytes come.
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

TEST(TermKeysTimeout, EscBeforeAKeyIsEscThenTheKey) {
  struct Chunk {
    std::string bytes;  // fed one byte at a time
    uint64_t at;        // at this time
  };
  struct Case {
    const char* what;
    std::vector<Chunk> chunks;
    std::vector<Key> keys;
  };
  const Key esc{27, scan::kEsc};
  const Key down{0, scan::kDown};
  const Case cases[] = {
      {"GNU screen's held Esc, then Down (SS3)", {{"\x1b\x1bOB", 0}}, {esc, down}},
      {"Esc, then Down (CSI)", {{"\x1b\x1b[B", 0}}, {esc, down}},
      {"Esc, then Up: not Alt+Up", {{"\x1b\x1b[A", 0}}, {esc, {0, scan::kUp}}},
      {"Esc, then F1: not Alt+F1", {{"\x1b\x1bOP", 0}}, {esc, {0, scan::kF1}}},
      {"Esc, then Ctrl+Left: not Alt+Left", {{"\x1b\x1b[1;5D", 0}}, {esc, {0, scan::kCtrlLeft}}},
      {"Esc, then PgDn", {{"\x1b\x1b[6~", 0}}, {esc, {0, scan::kPgDn}}},
      {"Esc, then xterm's Alt+F7", {{"\x1b\x1b[18;3~", 0}}, {esc, {0, scan::kAltF7}}},
      {"rxvt's Alt+F7 is one key", {{"\x1b\x1b[18~", 0}}, {{0, scan::kAltF7}}},
      {"rxvt's Alt+F7, byte by byte late within the delay",
       {{"\x1b", 0}, {"\x1b[", kDelay - 2}, {"18~", kDelay - 1}},
       {{0, scan::kAltF7}}},
      {"Esc, then F8 (a prefix of Alt+F7 that parts)",
       {{"\x1b\x1b[19~", 0}},
       {esc, {0, scan::kF8}}},
      {"Esc, then Alt+X", {{"\x1b\x1bx", 0}}, {esc, {0, 0x2D}}},
      {"three Esc keys, then Down", {{"\x1b\x1b\x1b\x1bOB", 0}}, {esc, esc, esc, down}},
      {"Esc alone, then Down after the delay", {{"\x1b", 0}, {"\x1bOB", kDelay + 5}}, {esc, down}},
      {"two Esc keys alone", {{"\x1b\x1b", 0}}, {esc, esc}},
      {"Esc, then an unknown key: Esc alone", {{"\x1b\x1b[99~x", 0}}, {esc, {'x', 0x2D}}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    std::vector<TermInput> out;
    uint64_t last = 0;
    for (const Chunk& chunk : c.chunks) {
      d.Expire(chunk.at, out);
      for (char b : chunk.bytes) d.Feed(static_cast<uint8_t>(b), chunk.at, out);
      last = chunk.at;
    }
    d.Expire(last + 10 * kDelay, out);
    EXPECT_EQ(KeysOf(out), c.keys) << c.what;
  }
}

}  // namespace
}  // namespace pc::term

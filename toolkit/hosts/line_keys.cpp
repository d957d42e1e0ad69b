#include "toolkit/hosts/line_keys.h"

#include <array>
#include <string_view>

#include "toolkit/platform/keys.h"

namespace pc {
namespace {

struct Sequence {
  std::string_view bytes;  // after the Esc
  uint8_t scan;
};

// The sequences of xterm-like terminals and the Linux console. A modifier
// other than Ctrl on a cursor key gives the plain key.
constexpr std::array<Sequence, 46> kSequences{{
    {"[A", scan::kUp},           {"[B", scan::kDown},        {"[C", scan::kRight},
    {"[D", scan::kLeft},         {"OA", scan::kUp},          {"OB", scan::kDown},
    {"OC", scan::kRight},        {"OD", scan::kLeft},        {"[H", scan::kHome},
    {"[F", scan::kEnd},          {"OH", scan::kHome},        {"OF", scan::kEnd},
    {"[1~", scan::kHome},        {"[7~", scan::kHome},       {"[4~", scan::kEnd},
    {"[8~", scan::kEnd},         {"[2~", scan::kIns},        {"[3~", scan::kDel},
    {"[5~", scan::kPgUp},        {"[6~", scan::kPgDn},       {"OP", scan::kF1},
    {"OQ", scan::kF2},           {"OR", scan::kF3},          {"OS", scan::kF4},
    {"[11~", scan::kF1},         {"[12~", scan::kF2},        {"[13~", scan::kF3},
    {"[14~", scan::kF4},         {"[15~", scan::kF5},        {"[17~", scan::kF6},
    {"[18~", scan::kF7},         {"[19~", scan::kF8},        {"[20~", scan::kF9},
    {"[21~", scan::kF10},        {"[[A", scan::kF1},         {"[[B", scan::kF2},
    {"[[C", scan::kF3},          {"[[D", scan::kF4},         {"[[E", scan::kF5},
    {"[1;5C", scan::kCtrlRight}, {"[1;5D", scan::kCtrlLeft}, {"[1;5H", scan::kCtrlHome},
    {"[1;5F", scan::kCtrlEnd},   {"[23~", 0x85 /* F11 */},   {"[24~", 0x86 /* F12 */},
    {"[E", 0x4C /* keypad 5 */},
}};

// A control sequence is complete at its final byte; "[[" waits for one more.
bool Complete(std::string_view s) {
  if (s.size() < 2) return false;
  if (s[1] == 'O') return s.size() >= 3;
  if (s[1] != '[') return true;
  if (s.size() == 2) return false;
  if (s.size() == 3 && s[2] == '[') return false;
  if (s[2] == '[') return true;
  const auto last = static_cast<uint8_t>(s.back());
  return last >= 0x40 && last <= 0x7E;
}

}  // namespace

BiosKey PlainKey(uint8_t b) {
  switch (b) {
    case 3:
      return {3, scan::kBreak};
    case 8:
    case 127:
      return {8, scan::kBackspace};
    case 9:
      return {9, scan::kTab};
    case 10:
    case 13:
      return {13, scan::kEnter};
    case 27:
      return {27, scan::kEsc};
    default:
      return {b, 0};
  }
}

void LineKeyDecoder::Feed(uint8_t b, uint64_t nowMs, std::vector<BiosKey>& out) {
  if (pending_.empty() && b != 27) {
    out.push_back(PlainKey(b));
    return;
  }
  if (pending_ == "\x1b" && b == 27) {
    // Esc Esc: the first was a key of its own.
    out.push_back(PlainKey(27));
    since_ = nowMs;
    return;
  }
  if (pending_.empty()) since_ = nowMs;
  pending_.push_back(static_cast<char>(b));
  if (pending_.size() > 16) {
    pending_.clear();  // no key is this long: a stray report, dropped whole
    return;
  }
  if (Complete(pending_)) Decide(out);
}

void LineKeyDecoder::Decide(std::vector<BiosKey>& out) {
  std::string_view rest(pending_);
  rest.remove_prefix(1);
  for (const Sequence& s : kSequences) {
    if (s.bytes == rest) {
      out.push_back({0, s.scan});
      pending_.clear();
      return;
    }
  }
  if (rest.size() == 1) {
    const char c = rest[0];
    if (uint8_t sc = scan::LetterScan(c); sc != 0) {
      out.push_back({0, sc});  // Alt+letter
    } else {
      out.push_back(PlainKey(27));
      out.push_back(PlainKey(static_cast<uint8_t>(c)));
    }
  }
  // Any other complete sequence names a key the PC keyboard lacks: dropped.
  pending_.clear();
}

void LineKeyDecoder::Flush(uint64_t nowMs, std::vector<BiosKey>& out, bool force) {
  if (pending_.empty() || (!force && nowMs - since_ < kEscDelayMs)) return;
  for (char c : pending_) out.push_back(PlainKey(static_cast<uint8_t>(c)));
  pending_.clear();
}

uint64_t LineKeyDecoder::WaitLeft(uint64_t nowMs) const {
  if (pending_.empty()) return 0;
  const uint64_t passed = nowMs - since_;
  return passed >= kEscDelayMs ? 0 : kEscDelayMs - passed;
}

}  // namespace pc

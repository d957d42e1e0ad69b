#include "toolkit/hosts/term_keys.h"

#include <string_view>

#include "toolkit/platform/cp437.h"
#include "toolkit/platform/keys.h"

namespace pc::term {
namespace {

struct KeySequence {
  std::string_view bytes;
  uint8_t scan;  // the extended key: character 0, then this scan code
};

// What xterm, tmux, screen, rxvt and the Linux console send for the keys the
// programs use, in normal and application cursor mode.
constexpr KeySequence kSequences[] = {
    {"\x1b[A", scan::kUp},          {"\x1bOA", scan::kUp},           {"\x1b[B", scan::kDown},
    {"\x1bOB", scan::kDown},        {"\x1b[C", scan::kRight},        {"\x1bOC", scan::kRight},
    {"\x1b[D", scan::kLeft},        {"\x1bOD", scan::kLeft},         {"\x1b[H", scan::kHome},
    {"\x1bOH", scan::kHome},        {"\x1b[1~", scan::kHome},        {"\x1b[7~", scan::kHome},
    {"\x1b[F", scan::kEnd},         {"\x1bOF", scan::kEnd},          {"\x1b[4~", scan::kEnd},
    {"\x1b[8~", scan::kEnd},        {"\x1b[2~", scan::kIns},         {"\x1b[3~", scan::kDel},
    {"\x1b[5~", scan::kPgUp},       {"\x1b[6~", scan::kPgDn},        {"\x1bOP", scan::kF1},
    {"\x1bOQ", scan::kF2},          {"\x1bOR", scan::kF3},           {"\x1bOS", scan::kF4},
    {"\x1b[11~", scan::kF1},        {"\x1b[12~", scan::kF2},         {"\x1b[13~", scan::kF3},
    {"\x1b[14~", scan::kF4},        {"\x1b[[A", scan::kF1},          {"\x1b[[B", scan::kF2},
    {"\x1b[[C", scan::kF3},         {"\x1b[[D", scan::kF4},          {"\x1b[[E", scan::kF5},
    {"\x1b[15~", scan::kF5},        {"\x1b[17~", scan::kF6},         {"\x1b[18~", scan::kF7},
    {"\x1b[19~", scan::kF8},        {"\x1b[20~", scan::kF9},         {"\x1b[21~", scan::kF10},
    {"\x1b[Z", scan::kTab},         {"\x1b[1;5C", scan::kCtrlRight}, {"\x1b[5C", scan::kCtrlRight},
    {"\x1bO5C", scan::kCtrlRight},  {"\x1bOc", scan::kCtrlRight},    {"\x1b[1;5D", scan::kCtrlLeft},
    {"\x1b[5D", scan::kCtrlLeft},   {"\x1bO5D", scan::kCtrlLeft},    {"\x1bOd", scan::kCtrlLeft},
    {"\x1b[1;5H", scan::kCtrlHome}, {"\x1b[7^", scan::kCtrlHome},    {"\x1b[1;5F", scan::kCtrlEnd},
    {"\x1b[8^", scan::kCtrlEnd},    {"\x1b[18;3~", scan::kAltF7},    {"\x1b\x1b[18~", scan::kAltF7},
};

enum class Match { kNone, kPrefix, kExact };

Match FindSequence(std::string_view s, uint8_t& scanCode) {
  Match best = Match::kNone;
  for (const KeySequence& k : kSequences) {
    if (k.bytes == s) {
      scanCode = k.scan;
      return Match::kExact;
    }
    if (k.bytes.size() > s.size() && k.bytes.substr(0, s.size()) == s) best = Match::kPrefix;
  }
  return best;
}

bool IsLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

uint8_t ScanOfLetter(uint8_t c) {
  return scan::LetterScan(static_cast<char>(c | 0x20));
}

// A control sequence introducer with parameters so far and no final byte yet.
bool IsOpenCsi(std::string_view s) {
  if (s.size() < 2 || s[1] != '[') return false;
  for (size_t i = 2; i < s.size(); ++i) {
    auto c = static_cast<uint8_t>(s[i]);
    if (c < 0x20 || c > 0x3F) return false;
  }
  return true;
}

TermInput KeyInput(BiosKey k) {
  TermInput in;
  in.key = k;
  return in;
}

}  // namespace

BiosKey KeyOfByte(uint8_t b) {
  switch (b) {
    case 0x0D:
      return {13, scan::kEnter};
    case 0x7F:
    case 0x08:
      return {8, scan::kBackspace};
    case 0x09:
      return {9, scan::kTab};
    case 0x1B:
      return {27, scan::kEsc};
    case 0x03:
      return {3, scan::kBreak};  // Ctrl+C answers as Ctrl-Break does
    default:
      break;
  }
  if (b >= 1 && b <= 26) return {b, ScanOfLetter(static_cast<uint8_t>('a' + b - 1))};
  if (b >= 0x1C && b <= 0x1F) return {b, 0};
  if (b >= 0x20 && b < 0x7F) return {b, IsLetter(b) ? ScanOfLetter(b) : uint8_t{0}};
  return {0, 0};
}

void KeyDecoder::Feed(uint8_t byte, uint64_t nowMs, std::vector<TermInput>& out) {
  if (pending_.empty()) {
    if (byte == 0x1B) {
      pending_.assign(1, '\x1b');
      since_ = nowMs;
      return;
    }
    FeedPlain(byte, out);
    return;
  }
  pending_ += static_cast<char>(byte);
  Settle(out);
}

void KeyDecoder::FeedPlain(uint8_t b, std::vector<TermInput>& out) {
  if (b >= 0x80) {
    // UTF-8 from the terminal; characters without a code page 437 glyph are dropped.
    if (b >= 0xC0) {
      utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      utf8_ = b & (0x3F >> utf8Left_);
      return;
    }
    if (utf8Left_ == 0) return;
    utf8_ = (utf8_ << 6) | (b & 0x3F);
    if (--utf8Left_ == 0) {
      int cp = UnicodeToCp437(utf8_);
      if (cp > 0) out.push_back(KeyInput({static_cast<uint8_t>(cp), 0}));
    }
    return;
  }
  utf8Left_ = 0;
  BiosKey k = KeyOfByte(b);
  if (k.ch != 0) out.push_back(KeyInput(k));
}

void KeyDecoder::Settle(std::vector<TermInput>& out) {
  TermInput in;
  size_t used = 0;
  switch (ParseMouseReport(pending_, in.mouse, used)) {
    case MouseParse::kComplete:
      in.kind = TermInput::Kind::kMouse;
      out.push_back(in);
      pending_.clear();
      return;
    case MouseParse::kInvalid:
      pending_.clear();
      return;
    case MouseParse::kPartial:
      return;
    case MouseParse::kNotMine:
      break;
  }
  uint8_t scanCode = 0;
  Match m = FindSequence(pending_, scanCode);
  if (m == Match::kExact) {
    out.push_back(KeyInput({0, scanCode}));
    pending_.clear();
    return;
  }
  if (m == Match::kPrefix) return;
  if (IsOpenCsi(pending_)) return;
  auto last = static_cast<uint8_t>(pending_.back());
  if (pending_.size() > 2 && (pending_[1] == '[' || pending_[1] == 'O')) {
    // A whole sequence of a key the programs do not know: ignored.
    pending_.clear();
    return;
  }
  if (pending_.size() == 2 && IsLetter(last)) {
    out.push_back(KeyInput({0, ScanOfLetter(last)}));
    pending_.clear();
    return;
  }
  Flush(out);
}

// Esc was a key of its own: deliver it and read what followed as new input.
void KeyDecoder::Flush(std::vector<TermInput>& out) {
  std::string rest = pending_.substr(1);
  pending_.clear();
  out.push_back(KeyInput(KeyOfByte(0x1B)));
  for (char c : rest) Feed(static_cast<uint8_t>(c), since_, out);
}

void KeyDecoder::Expire(uint64_t nowMs, std::vector<TermInput>& out) {
  while (!pending_.empty() && nowMs >= Deadline()) {
    if (pending_.size() == 2 && pending_[1] == 'O') {
      out.push_back(KeyInput({0, ScanOfLetter('o')}));  // Alt+O
      pending_.clear();
    } else if (pending_.size() > 2 && pending_[1] != '\x1b') {
      pending_.clear();  // a sequence cut short: nothing a user typed as keys
    } else {
      Flush(out);
    }
  }
}

}  // namespace pc::term

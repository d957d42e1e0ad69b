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
// programs use, in normal and application cursor mode. Of the keys sent with
// an Esc before them only rxvt's Alt+F7 is one: any other Esc followed at
// once by a key is those two keys (GNU screen sends an Esc held back so).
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

// Keys that terminals send with modifiers (xterm's "1;m" and "n;m~" forms,
// rxvt's '^' and '@' endings), and the PC scan
// codes of each with Shift, Ctrl and Alt; Shift leaves the cursor keys as they are.
struct ModifiedKey {
  uint8_t plain, shift, ctrl, alt;
};
enum KeyId {
  kUpId,
  kDownId,
  kLeftId,
  kRightId,
  kHomeId,
  kEndId,
  kPgUpId,
  kPgDnId,
  kInsId,
  kDelId,
  kF1Id
};
constexpr ModifiedKey kModified[] = {
    {scan::kUp, scan::kUp, 0x8D, 0x98},     {scan::kDown, scan::kDown, 0x91, 0xA0},
    {scan::kLeft, scan::kLeft, 0x73, 0x9B}, {scan::kRight, scan::kRight, 0x74, 0x9D},
    {scan::kHome, scan::kHome, 0x77, 0x97}, {scan::kEnd, scan::kEnd, 0x75, 0x9F},
    {scan::kPgUp, scan::kPgUp, 0x84, 0x99}, {scan::kPgDn, scan::kPgDn, 0x76, 0xA1},
    {scan::kIns, scan::kIns, 0x92, 0xA2},   {scan::kDel, scan::kDel, 0x93, 0xA3},
};

// The scan code of key (a KeyId, or kF1Id + n for F(n+1)) with xterm's
// modifier parameter m (1 + Shift 1, Alt 2, Ctrl 4); 0 for none.
uint8_t ModifiedScan(int key, int m) {
  if (m < 1 || m > 16) return 0;
  const int bits = m - 1;
  const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
  if (key >= kF1Id) {
    const int n = key - kF1Id;  // 0 ... 9
    if (alt) return static_cast<uint8_t>(0x68 + n);
    if (ctrl) return static_cast<uint8_t>(0x5E + n);
    if (shift) return static_cast<uint8_t>(0x54 + n);
    return static_cast<uint8_t>(scan::kF1 + n);
  }
  const ModifiedKey& k = kModified[key];
  return alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain;
}

// The key of the number before '~' (or '^', '@'), -1 for none.
int KeyOfNumber(int n) {
  switch (n) {
    case 1:
    case 7:
      return kHomeId;
    case 2:
      return kInsId;
    case 3:
      return kDelId;
    case 4:
    case 8:
      return kEndId;
    case 5:
      return kPgUpId;
    case 6:
      return kPgDnId;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kF1Id + n - 11;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kF1Id + n - 12;
    default:
      return -1;
  }
}

// The key of a final letter of "CSI 1;m X" or "SS3 m X", -1 for none.
int KeyOfLetter(char c) {
  switch (c) {
    case 'A':
      return kUpId;
    case 'B':
      return kDownId;
    case 'C':
      return kRightId;
    case 'D':
      return kLeftId;
    case 'H':
      return kHomeId;
    case 'F':
      return kEndId;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kF1Id + (c - 'P');
    default:
      return -1;
  }
}

// A whole sequence with modifiers; 0 when it is not one. An Esc before a
// sequence is no modifier: it is the Esc key, then the sequence's key.
uint8_t DecodeModified(std::string_view s) {
  if (s.size() < 3 || s[0] != '\x1b') return 0;
  const char last = s.back();
  int p[2] = {-1, -1}, np = 0;
  if (s[1] == 'O') {  // SS3, plain or with a modifier digit: ESC O [m] P
    const int key = KeyOfLetter(last);
    if (key < 0) return 0;
    if (s.size() == 3) return ModifiedScan(key, 1);
    if (s.size() != 4 || s[2] < '1' || s[2] > '9') return 0;
    return ModifiedScan(key, 1 + (s[2] - '1'));
  }
  if (s[1] != '[') return 0;
  for (size_t i = 2; i + 1 < s.size(); ++i) {
    const char c = s[i];
    if (c == ';') {
      if (++np > 1) return 0;
    } else if (c >= '0' && c <= '9') {
      p[np] = (p[np] < 0 ? 0 : p[np] * 10) + (c - '0');
      if (p[np] > 99) return 0;
    } else {
      return 0;
    }
  }
  int key = -1, bits = 0;
  if (last == '~' || last == '^' || last == '@') {
    key = KeyOfNumber(p[0]);
    if (last == '^') bits = 4;
    if (last == '@') bits = 5;
    if (np == 1) bits |= p[1] < 1 ? 0 : p[1] - 1;
  } else if (last == '$' && np == 0) {
    key = KeyOfNumber(p[0]);
    bits = 1;
  } else {
    key = KeyOfLetter(last);
    if (np == 1 && p[0] != 1 && p[0] != -1) return 0;
    if (np == 1) bits = p[1] < 1 ? 0 : p[1] - 1;
  }
  if (key < 0) return 0;
  return ModifiedScan(key, 1 + bits);
}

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
  if (uint8_t sc = DecodeModified(pending_)) {
    out.push_back(KeyInput({0, sc}));
    pending_.clear();
    return;
  }
  if (IsOpenCsi(pending_)) return;
  if (pending_.size() == 3 && pending_[1] == 'O' && pending_[2] >= '1' && pending_[2] <= '9')
    return;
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

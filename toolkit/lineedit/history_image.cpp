/*
 * Holds the history as one fixed byte image. The image has an 8-byte signature, a little-endian
 * entry count, a table of 16-bit pool offsets, a pool of length-prefixed lines and one kind byte
 * per entry. Entries are numbered from 1, oldest first, and lie packed in the pool in that order
 * from offset 0, so the last entry alone gives the pool's end. HistoryAdd makes room by calling
 * HistoryDropOldest, which shifts pool, offsets and kinds down together. Each change sets Modified
 * so the image is saved, and readers get views into the image itself.
 */
#include "toolkit/lineedit/history_image.h"

#include <cstring>

namespace tk {

namespace {

uint16_t Word(const HistoryImageBytes& m, size_t at) {
  // Low byte first: bytes 0x34 and 0x12 give 0x1234.
  return static_cast<uint16_t>(m[at] | (m[at + 1] << 8));
}

void SetWord(HistoryImageBytes& m, size_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v & 0xFF);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint16_t OffsetOf(const HistoryImageBytes& m, int i) {
  // Entry i's offset is word i - 1 of the table and counts from the start of the pool, not of the
  // image.
  return Word(m, kHistoryOffsetsAt + 2 * (i - 1));
}

void SetCount(Toolkit& t, int n) {
  SetWord(t.History.Image, kHistoryCountAt, static_cast<uint16_t>(n));
}

// Pool offset just past the last entry.
size_t PoolEnd(const HistoryImageBytes& m, int count) {
  if (count == 0) return 0;
  uint16_t off = OffsetOf(m, count);
  // Example: entries "ab" and "cde" at offsets 0 and 3 end at 3 + 1 + 3 = 7, the offset where the
  // next entry would go.
  return off + 1u + m[kHistoryPoolAt + off];
}

}  // namespace

HistoryImageBytes FreshHistoryImage() {
  return HistoryImageBytes{7, 'S', 'K', 'L', 'O', 'G', '1', 0x1A};
}

bool HistoryImageValid(const HistoryImageBytes& m) {
  static const uint8_t kSignature[8] = {7, 'S', 'K', 'L', 'O', 'G', '1', 0x1A};
  if (std::memcmp(m.data(), kSignature, sizeof kSignature) != 0) return false;
  const int count = Word(m, kHistoryCountAt);
  if (count > kHistoryMax) return false;
  size_t next = 0;
  for (int i = 1; i <= count; ++i) {
    // Entries must be packed from offset 0, each right after the one before, which is how
    // HistoryAdd and HistoryDropOldest leave them.
    if (OffsetOf(m, i) != next) return false;
    if (next >= kHistoryPoolSize) return false;
    const size_t len = m[kHistoryPoolAt + next];
    if (len < 1 || len > kHistoryEntryMax) return false;
    if (next + len > kHistoryPoolSize - 2) return false;  // last byte at 1,022 or below
    const uint8_t kind = m[kHistoryKindsAt + i - 1];
    // The kind must be one of the eight InputKind values.
    if (kind < 1 || kind > 8) return false;
    next += 1 + len;
  }
  return true;
}

int HistoryCount(const Toolkit& t) {
  return Word(t.History.Image, kHistoryCountAt);
}

std::string_view HistoryEntry(const Toolkit& t, int i) {
  const HistoryImageBytes& m = t.History.Image;
  const uint16_t off = OffsetOf(m, i);
  const auto* p = reinterpret_cast<const char*>(m.data() + kHistoryPoolAt + off);
  return {p + 1, static_cast<size_t>(static_cast<uint8_t>(*p))};
}

InputKind HistoryEntryKind(const Toolkit& t, int i) {
  return static_cast<InputKind>(t.History.Image[kHistoryKindsAt + i - 1]);
}

void HistoryDropOldest(Toolkit& t, int n) {
  HistoryImageBytes& m = t.History.Image;
  const int count = HistoryCount(t);
  if (n < 1) return;
  if (n >= count) {
    // Only the count is reset; the old pool bytes stay but are no longer reached.
    SetCount(t, 0);
  } else {
    const uint16_t start = OffsetOf(m, n + 1);
    const size_t end = PoolEnd(m, count);
    // Slides the pool down so entry n + 1 starts at 0. Example: dropping 1 of entries at 0, 3 and
    // 7 gives start 3 and new offsets 0 and 4.
    std::memmove(&m[kHistoryPoolAt], &m[kHistoryPoolAt + start], end - start);
    // Rewriting in place works because each write goes to a slot below the one read next.
    for (int i = n + 1; i <= count; ++i)
      SetWord(m, kHistoryOffsetsAt + 2 * (i - n - 1),
              static_cast<uint16_t>(OffsetOf(m, i) - start));
    std::memmove(&m[kHistoryKindsAt], &m[kHistoryKindsAt + n], count - n);
    SetCount(t, count - n);
  }
  // Every surviving entry has a new number, so recall restarts past the newest entry.
  t.History.RecallIndex = static_cast<uint16_t>(HistoryCount(t) + 1);
  t.History.Modified = true;
}

void HistoryClear(Toolkit& t) {
  SetCount(t, 0);
  t.History.Modified = true;
}

// An empty line, a Printable line holding a control byte and a repeat of the
// newest entry of its kind are not stored. A full store drops its oldest
// entries, unless the history is locked: then the line is not stored.
void HistoryAdd(Toolkit& t, std::string_view text, InputKind kind) {
  // A line longer than 79 bytes is stored cut to 79.
  std::string_view s = text.substr(0, kHistoryEntryMax);
  if (s.empty()) return;
  if (kind == InputKind::Printable)
    for (char c : s)
      if (static_cast<uint8_t>(c) < 0x20) return;
  int count = HistoryCount(t);
  // Only the newest entry of the same kind is compared, so an older equal line still gets a new
  // copy.
  for (int i = count; i >= 1; --i)
    if (HistoryEntryKind(t, i) == kind) {
      if (HistoryEntry(t, i) == s) return;
      break;
    }
  const bool locked = t.settings.HistoryLock != 0;
  if (count == kHistoryMax) {
    if (locked) return;
    HistoryDropOldest(t, 1);
    count = HistoryCount(t);
  }
  HistoryImageBytes& m = t.History.Image;
  if (count != 0) {
    const size_t e = PoolEnd(m, count);
    if (e + s.size() + 1 >= kHistoryPoolSize) {
      if (locked) return;
      // Entries starting below this offset are dropped and the rest slide down at least that far.
      // Example: end 1,000 and a 30-byte line give 38, so at least 31 bytes stay free after the
      // new line.
      const size_t below = e + s.size() + 32 - kHistoryPoolSize;
      int n = 0;
      while (n < count && OffsetOf(m, n + 1) < below) ++n;
      HistoryDropOldest(t, n);
      count = HistoryCount(t);
    }
  }
  const size_t at = PoolEnd(m, count);
  m[kHistoryPoolAt + at] = static_cast<uint8_t>(s.size());
  std::memcpy(&m[kHistoryPoolAt + at + 1], s.data(), s.size());
  // The new entry's offset and kind fill slot count, and only then is count raised to include it.
  SetWord(m, kHistoryOffsetsAt + 2 * count, static_cast<uint16_t>(at));
  m[kHistoryKindsAt + count] = static_cast<uint8_t>(kind);
  SetCount(t, count + 1);
  t.History.Modified = true;
}

}  // namespace tk

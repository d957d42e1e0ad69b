#include "converter/image.h"

#include <algorithm>
#include <array>

namespace vlx {
namespace {

// ELF identification and the header fields used here (both classes).
constexpr uint8_t kClass32 = 1, kClass64 = 2, kLittle = 1, kBig = 2;
constexpr uint32_t kNoBits = 8;  // a section that takes no room in the file

struct Layout {
  bool wide;  // 64-bit class
  bool big;   // big-endian data
};

uint64_t Get(const uint8_t* p, int width, bool big) {
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= uint64_t{p[big ? width - 1 - i : i]} << (8 * i);
  return v;
}

int ReadAt(pc::Pc& pc, uint16_t h, uint64_t off, uint8_t* buf, uint32_t n) {
  uint32_t pos = 0, got = 0;
  if (off > UINT32_MAX) return pc::kReadPastEnd;
  if (int e = pc.Seek(h, static_cast<int64_t>(off), pc::SeekFrom::kStart, pos)) return e;
  if (int e = pc.Read(h, buf, n, got)) return e;
  return got == n ? 0 : pc::kReadPastEnd;
}

// A file too short for what its headers say is no image we can use.
int Format(int r) {
  return r == pc::kReadPastEnd ? kInvalidFormat : r;
}

// Walks a table of entries and widens `end` by what each one takes in the file.
int TableExtent(pc::Pc& pc, uint16_t h, Layout l, uint64_t off, uint64_t count, uint64_t entSize,
                bool sections, uint64_t& end) {
  const uint32_t need = sections ? (l.wide ? 40 : 24) : (l.wide ? 40 : 20);
  if (count == 0) return 0;
  if (entSize < need || count > 65535 || off > UINT32_MAX) return kInvalidFormat;
  end = std::max(end, off + count * entSize);
  std::array<uint8_t, 64> e{};
  for (uint64_t i = 0; i < count; ++i) {
    if (int r = ReadAt(pc, h, off + i * entSize, e.data(), need)) return Format(r);
    const int w = l.wide ? 8 : 4;
    uint64_t start, size;
    if (sections) {
      if (Get(&e[4], 4, l.big) == kNoBits) continue;
      start = Get(&e[l.wide ? 24 : 16], w, l.big);
      size = Get(&e[l.wide ? 32 : 20], w, l.big);
    } else {
      start = Get(&e[l.wide ? 8 : 4], w, l.big);
      size = Get(&e[l.wide ? 32 : 16], w, l.big);
    }
    if (start > UINT32_MAX || size > UINT32_MAX) return kInvalidFormat;
    end = std::max(end, start + size);
  }
  return 0;
}

}  // namespace

int ReadImageSize(pc::Pc& pc, uint16_t h, uint32_t& size) {
  std::array<uint8_t, 64> hd{};
  if (int r = ReadAt(pc, h, 0, hd.data(), 52)) return Format(r);
  if (hd[0] != 0x7F || hd[1] != 'E' || hd[2] != 'L' || hd[3] != 'F') return kInvalidFormat;
  if ((hd[4] != kClass32 && hd[4] != kClass64) || (hd[5] != kLittle && hd[5] != kBig)) {
    return kInvalidFormat;
  }
  Layout l{hd[4] == kClass64, hd[5] == kBig};
  if (l.wide) {
    if (int r = ReadAt(pc, h, 0, hd.data(), 64)) return Format(r);
  }
  const int w = l.wide ? 8 : 4;
  const int base = 24;  // e_entry, the first field whose width depends on the class
  uint64_t phoff = Get(&hd[base + w], w, l.big);
  uint64_t shoff = Get(&hd[base + 2 * w], w, l.big);
  const int rest = base + 3 * w + 4;  // e_ehsize follows e_flags
  uint64_t ehsize = Get(&hd[rest], 2, l.big);
  uint64_t phentsize = Get(&hd[rest + 2], 2, l.big);
  uint64_t phnum = Get(&hd[rest + 4], 2, l.big);
  uint64_t shentsize = Get(&hd[rest + 6], 2, l.big);
  uint64_t shnum = Get(&hd[rest + 8], 2, l.big);

  uint64_t end = ehsize;
  if (shoff != 0 && shnum == 0) {
    // More sections than the header field holds: the count is in section 0.
    std::array<uint8_t, 64> s0{};
    if (int r = ReadAt(pc, h, shoff, s0.data(), l.wide ? 40 : 24)) return Format(r);
    shnum = Get(&s0[l.wide ? 32 : 20], w, l.big);
  }
  if (int r = TableExtent(pc, h, l, phoff, phnum, phentsize, false, end)) return r;
  if (int r = TableExtent(pc, h, l, shoff, shnum, shentsize, true, end)) return r;

  uint32_t fileSize = 0;
  if (int r = pc.FileSize(h, fileSize)) return r;
  if (end > fileSize) return kInvalidFormat;
  size = static_cast<uint32_t>(end);
  return 0;
}

}  // namespace vlx

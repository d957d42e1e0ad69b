#include "reader/integrity.h"

#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "reader/integrity_sum.h"
#include "reader/reader.h"

namespace korvu {

using namespace integrity;

namespace integrity {
// The field the build fills in; kept in the executable whether referenced or not.
extern const uint8_t kField[kMagicSize + kSumSize];
[[gnu::used]] const uint8_t kField[kMagicSize + kSumSize] = {
    'K', 'O', 'R', 'V', 'U', '-', 'S', 'E', 'A', 'L', '-', 'v', '1', '#', 0xFE, 0x9A};
}  // namespace integrity

namespace {

// Where the running program's own field lies in its file, from the program
// headers of the segment that holds it; SIZE_MAX when unknown.
size_t OwnFieldOffset() {
  struct Query {
    uintptr_t address;
    size_t offset = SIZE_MAX;
  } q{reinterpret_cast<uintptr_t>(kField)};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* q = static_cast<Query*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          if (ph.p_type == PT_LOAD && q->address >= start && q->address - start < ph.p_filesz) {
            q->offset = q->address - start + ph.p_offset;
            return 1;
          }
        }
        return 0;
      },
      &q);
  return q.offset;
}

// The field's place in the program file (just past the magic text), or none:
// where the running program has it, else the first magic text in the file.
const uint8_t* FindField(const uint8_t* file, size_t size) {
  // The pattern is read from the field itself so that the code holds no
  // second copy of it.
  uint8_t magic[kMagicSize];
  const volatile uint8_t* field = kField;
  for (size_t i = 0; i < kMagicSize; ++i) magic[i] = field[i];
  if (size < kMagicSize + kSumSize) return nullptr;
  const size_t own = OwnFieldOffset();
  if (own <= size - kMagicSize - kSumSize && std::memcmp(file + own, magic, kMagicSize) == 0)
    return file + own + kMagicSize;
  const void* at = memmem(file, size - kSumSize, magic, kMagicSize);
  return at ? static_cast<const uint8_t*>(at) + kMagicSize : nullptr;
}

}  // namespace

bool ProgramFileAltered(Reader& r) {
  pc::Pc& pc = r.pc;
  uint16_t h = 0;
  if (pc.ownPath.empty() || pc.Open(pc.ownPath, pc::kReadOnly, h) != 0) {
    pc.ioResult = 0;
    return false;
  }
  uint32_t size = 0;
  pc.FileSize(h, size);
  // The whole file in one read, lent rather than copied; the rest in pieces
  // should it have grown since its size was taken.
  const uint32_t want = size + std::min<uint32_t>(kFileBufferSize, UINT32_MAX - size);
  const uint8_t* file = nullptr;
  uint32_t got = 0;
  std::vector<uint8_t> pieces;
  bool ok = pc.ReadView(h, want, file, got) == 0;
  if (ok && got == want) {
    pieces.assign(file, file + got);
    for (;;) {
      const uint8_t* more = nullptr;
      uint32_t extra = 0;
      if (pc.ReadView(h, kFileBufferSize, more, extra) != 0) ok = false;
      if (!ok || extra == 0) break;
      pieces.insert(pieces.end(), more, more + extra);
    }
    file = pieces.data();
    got = static_cast<uint32_t>(pieces.size());
  }
  bool altered = false;
  if (ok) {
    const uint8_t* at = FindField(file, got);
    if (!at) {
      altered = true;  // the field itself is gone
    } else {
      Sum s;
      const size_t head = static_cast<size_t>(at - file);
      s.Add(file, head);
      s.AddZeros(kSumSize);
      s.Add(at + kSumSize, got - head - kSumSize);
      altered = s.Value() != LoadSum(at);
    }
  }
  pc.Close(h);
  pc.ioResult = 0;
  return altered;
}

}  // namespace korvu

#include "reader/integrity.h"

#include <cstring>
#include <vector>

#include "reader/integrity_sum.h"
#include "reader/reader.h"

namespace korvu {

namespace integrity {
// The field the build fills in; kept in the executable whether referenced or not.
extern const uint8_t kField[kMagicSize + kSumSize];
[[gnu::used]] const uint8_t kField[kMagicSize + kSumSize] = {
    'K', 'O', 'R', 'V', 'U', '-', 'S', 'E', 'A', 'L', '-', 'v', '1', '#', 0xFE, 0x9A};
}  // namespace integrity

namespace {

// The whole program file, or false when it cannot be read.
bool ReadProgramFile(pc::Pc& pc, std::vector<uint8_t>& bytes) {
  uint16_t h = 0;
  if (pc.ownPath.empty() || pc.Open(pc.ownPath, pc::kReadOnly, h) != 0) {
    pc.ioResult = 0;
    return false;
  }
  std::vector<uint8_t> chunk(kFileBufferSize);
  bool ok = true;
  for (;;) {
    uint32_t got = 0;
    if (pc.Read(h, chunk.data(), kFileBufferSize, got) != 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  pc.Close(h);
  pc.ioResult = 0;
  return ok;
}

}  // namespace

bool ProgramFileAltered(Reader& r) {
  using namespace integrity;
  std::vector<uint8_t> file;
  if (!ReadProgramFile(r.pc, file)) return false;
  // The pattern is read from the field itself so that the code holds no
  // second copy of it.
  uint8_t magic[kMagicSize];
  const volatile uint8_t* field = kField;
  for (size_t i = 0; i < kMagicSize; ++i) magic[i] = field[i];
  size_t at = file.size();
  for (size_t i = 0; i + kMagicSize + kSumSize <= file.size(); ++i) {
    if (file[i] == magic[0] && std::memcmp(&file[i], magic, kMagicSize) == 0) {
      at = i + kMagicSize;
      break;
    }
  }
  if (at == file.size()) return true;  // the field itself is gone
  Sum s;
  s.Add(file.data(), at);
  s.AddZeros(kSumSize);
  s.Add(file.data() + at + kSumSize, file.size() - at - kSumSize);
  return s.h != LoadSum(&file[at]);
}

}  // namespace korvu

#include "toolkit/kept_file.h"

#include <algorithm>

namespace tk {

bool ReadKeptFile(pc::Pc& pc, const std::string& path, size_t max, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint16_t h = 0;
  if (pc.Open(path, pc::kReadOnly, h, true) != 0) {
    pc.ioResult = 0;
    return false;
  }
  // One byte past max tells a file that is too long; the size is never
  // taken from the file in advance, so a file that grows meanwhile is cut.
  constexpr size_t kChunk = 64 * 1024;
  bool ok = true;
  for (;;) {
    const size_t want = std::min(kChunk, max + 1 - bytes.size());
    const size_t at = bytes.size();
    bytes.resize(at + want);
    uint32_t got = 0;
    ok = pc.Read(h, bytes.data() + at, static_cast<uint32_t>(want), got) == 0;
    bytes.resize(at + got);
    if (!ok || got == 0 || bytes.size() > max) break;
  }
  ok = pc.Close(h) == 0 && ok && bytes.size() <= max;
  pc.ioResult = 0;
  if (!ok) bytes.clear();
  return ok;
}

bool WriteKeptFile(pc::Pc& pc, const std::string& path, const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return false;
  uint16_t handle = 0;
  const bool created = pc.CreateReplacement(path, handle) == 0;
  pc.ioResult = 0;
  if (!created) return false;
  uint32_t put = 0;
  const bool ok = pc.Write(handle, data, static_cast<uint32_t>(size), put) == 0 && put == size;
  const bool kept = pc.CloseReplacement(handle, ok) == 0 && ok;
  pc.ioResult = 0;
  return kept;
}

}  // namespace tk

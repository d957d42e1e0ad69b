#include "toolkit/file_tests.h"

#include <string>

namespace tk {

namespace {
constexpr uint8_t kDirectoryBit = 0x10;
}  // namespace

bool FileExists(Toolkit& t, std::string_view name, pc::FindResult* found) {
  pc::FindResult f;
  int err = t.pc.FindFirst(name, 0x3F, f);
  while (err == 0 && (f.attr & kDirectoryBit)) err = t.pc.FindNext(f);
  t.pc.ioResult = 0;
  if (err != 0) return false;
  if (found) *found = f;
  return true;
}

}  // namespace tk

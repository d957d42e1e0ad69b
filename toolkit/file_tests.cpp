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

// A search inside the folder tells a folder (some entry, or none left) from
// anything else (no such path); it also answers for the root, which has no
// entry of its own.
bool DirectoryExists(Toolkit& t, std::string_view path) {
  if (path.empty()) return false;
  std::string p(path);
  if (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.find_first_of("*?") != std::string::npos) return false;
  pc::FindResult f;
  int err = t.pc.FindFirst(p + "/*", 0x3F, f);
  t.pc.ioResult = 0;
  return err == 0 || err == pc::kNoMoreFiles;
}

}  // namespace tk

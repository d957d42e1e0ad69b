// Records the checksum of a finished korvu executable in its own field.
// Usage: korvu_stamp <executable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "reader/integrity_sum.h"

int main(int argc, char** argv) {
  using namespace korvu::integrity;
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvu_stamp <executable>\n");
    return 2;
  }
  std::vector<uint8_t> file;
  {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "korvu_stamp: cannot read %s\n", argv[1]);
      return 1;
    }
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Every occurrence of the magic is counted. Only the first sets at, the byte just past the
  // magic, so a file holding the magic twice is refused.
  size_t at = 0, found = 0;
  for (size_t i = 0; i + kMagicSize + kSumSize <= file.size(); ++i) {
    if (std::memcmp(&file[i], kMagic, kMagicSize) == 0) {
      if (found++ == 0) at = i + kMagicSize;
    }
  }
  if (found != 1) {
    std::fprintf(stderr, "korvu_stamp: %zu checksum fields in %s, expected 1\n", found, argv[1]);
    return 1;
  }
  // The sum takes the field's own bytes as zeros. The value written there therefore never feeds
  // into its own sum, and a check can recompute it the same way.
  Sum s;
  s.Add(file.data(), at);
  s.AddZeros(kSumSize);
  s.Add(file.data() + at + kSumSize, file.size() - at - kSumSize);
  StoreSum(&file[at], s.Value());
  // Opening for both input and output keeps the file's length and overwrites only the kSumSize
  // field bytes.
  std::fstream out(argv[1], std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(at));
  out.write(reinterpret_cast<const char*>(&file[at]), kSumSize);
  if (!out) {
    std::fprintf(stderr, "korvu_stamp: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

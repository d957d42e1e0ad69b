// The checksum that the build records inside the finished korvu executable
// and that start-up recomputes over the program file. The field is the magic
// text followed by eight checksum bytes; the sum runs over the whole file with
// those eight bytes counted as zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvu::integrity {

inline constexpr size_t kMagicSize = 16;
inline constexpr size_t kSumSize = 8;
inline constexpr uint8_t kMagic[kMagicSize] = {'K', 'O', 'R', 'V', 'U', '-', 'S',  'E',
                                               'A', 'L', '-', 'v', '1', '#', 0xFE, 0x9A};

// FNV-1a, 64 bits, fed in pieces.
struct Sum {
  uint64_t h = 0xCBF29CE484222325ull;
  void Add(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 0x100000001B3ull;
    }
  }
  void AddZeros(size_t n) {
    for (size_t i = 0; i < n; ++i) h *= 0x100000001B3ull;
  }
};

inline uint64_t LoadSum(const uint8_t* p) {
  uint64_t v = 0;
  for (size_t i = 0; i < kSumSize; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

inline void StoreSum(uint8_t* p, uint64_t v) {
  for (size_t i = 0; i < kSumSize; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace korvu::integrity

// The checksum that the build records inside the finished korvu executable
// and that start-up recomputes over the program file. The field is the magic
// text followed by eight checksum bytes; the sum runs over the whole file with
// those eight bytes counted as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvu::integrity {

inline constexpr size_t kMagicSize = 16;
inline constexpr size_t kSumSize = 8;
inline constexpr uint8_t kMagic[kMagicSize] = {'K', 'O', 'R', 'V', 'U', '-', 'S',  'E',
                                               'A', 'L', '-', 'v', '1', '#', 0xFE, 0x9A};

// A 64-bit sum of four interleaved lanes that each take one little-endian
// 64-bit word a step (the XXH64 construction, seed 0), fed in pieces. The
// lanes do not depend on each other, so the processor runs them side by side.
class Sum {
 public:
  void Add(const uint8_t* p, size_t n) {
    total_ += n;
    if (held_ > 0) {
      const size_t take = n < kStripe - held_ ? n : kStripe - held_;
      std::memcpy(stripe_ + held_, p, take);
      held_ += take;
      p += take;
      n -= take;
      if (held_ < kStripe) return;
      Stripe(stripe_);
      held_ = 0;
    }
    for (; n >= kStripe; p += kStripe, n -= kStripe) Stripe(p);
    std::memcpy(stripe_, p, n);
    held_ = n;
  }
  void AddZeros(size_t n) {
    static constexpr uint8_t kZeros[kStripe] = {};
    for (; n > 0; n -= n < kStripe ? n : kStripe) Add(kZeros, n < kStripe ? n : kStripe);
  }
  uint64_t Value() const {
    uint64_t h = total_ >= kStripe ? Rotl(lane_[0], 1) + Rotl(lane_[1], 7) +
                                         Rotl(lane_[2], 12) + Rotl(lane_[3], 18)
                                   : kP5;
    if (total_ >= kStripe)
      for (uint64_t l : lane_) h = (h ^ Round(0, l)) * kP1 + kP4;
    h += total_;
    size_t i = 0;
    for (; i + 8 <= held_; i += 8) h = Rotl(h ^ Round(0, Word(stripe_ + i)), 27) * kP1 + kP4;
    if (i + 4 <= held_) {
      uint32_t w = 0;
      for (int b = 0; b < 4; ++b) w |= static_cast<uint32_t>(stripe_[i + b]) << (8 * b);
      h = Rotl(h ^ (w * kP1), 23) * kP2 + kP3;
      i += 4;
    }
    for (; i < held_; ++i) h = Rotl(h ^ (stripe_[i] * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
  }

 private:
  static constexpr size_t kStripe = 32;
  static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                            kP3 = 0x165667B19E3779F9ull, kP4 = 0x85EBCA77C2B2AE63ull,
                            kP5 = 0x27D4EB2F165667C5ull;
  static uint64_t Rotl(uint64_t v, int k) { return v << k | v >> (64 - k); }
  static uint64_t Round(uint64_t acc, uint64_t w) { return Rotl(acc + w * kP2, 31) * kP1; }
  static uint64_t Word(const uint8_t* p) {
    uint64_t v = 0;
    for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(p[b]) << (8 * b);
    return v;
  }
  void Stripe(const uint8_t* p) {
    for (int l = 0; l < 4; ++l) lane_[l] = Round(lane_[l], Word(p + 8 * l));
  }

  uint64_t lane_[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
  uint64_t total_ = 0;
  uint8_t stripe_[kStripe] = {};
  size_t held_ = 0;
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

// The checksum that the build records inside the finished korvu executable
// and that start-up recomputes over the program file. The field is the magic
// text followed by eight checksum bytes; the sum runs over the whole file with
// those eight bytes counted as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "toolkit/platform/cpu_wide.h"

namespace korvu::integrity {

inline constexpr size_t kMagicSize = 16;
inline constexpr size_t kSumSize = 8;
inline constexpr uint8_t kMagic[kMagicSize] = {'K', 'O', 'R', 'V', 'U', '-', 'S',  'E',
                                               'A', 'L', '-', 'v', '1', '#', 0xFE, 0x9A};

namespace sum_detail {

// Fixed, arbitrary keys (successive outputs of a splitmix64 generator).
inline constexpr uint64_t kKey[8] = {
    0xD037985981F645CEull, 0x8F1A9D546E599A89ull, 0x0D1EE7B7413BE731ull, 0xB41E53262EDEC2D8ull,
    0x04B0DC9E2D4FF263ull, 0x6276EBE8F96FE317ull, 0x892029811C6EC2D4ull, 0xFBB88B3B8A53B9FBull,
};
inline constexpr uint64_t kScrambleKey[8] = {
    0x514027E1E4593B86ull, 0x1F0B285A62D2A862ull, 0x151BE6DAE20CF9E3ull, 0xA62D5D7089C2F2E4ull,
    0x2477090309C50A71ull, 0x7D702F15F77E77A7ull, 0x33CBF94AE8F851C8ull, 0x50C391A55151F1B6ull,
};
inline constexpr uint64_t kMergeKey[8] = {
    0xCDC88A60B0BB4B50ull, 0x3DB0F84168064F1Eull, 0xFC8F2B924D70EDCFull, 0x7551DAA58E2FA2C5ull,
    0x4075D13379BC87ECull, 0xEBAFF6525AE6462Dull, 0xBAB97AC78077065Full, 0x5BD6247AAB8B0081ull,
};
inline constexpr uint64_t kStartLanes[8] = {
    0x07E1386067C1AC00ull, 0x686B44977C6A6C87ull, 0x726D844C75C925E7ull, 0xB1E121556B7F60A1ull,
    0x72F802A5DB6BF51Eull, 0x504C3EDB5F979FA4ull, 0xEE199F4EE1E6562Bull, 0x34AF1C3974093864ull,
};
inline constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                          kP3 = 0x165667B19E3779F9ull, kP4 = 0x85EBCA77C2B2AE63ull,
                          kP5 = 0x27D4EB2F165667C5ull;
inline constexpr uint64_t kP32 = 0x9E3779B1u;

// The 128-bit product of a and b, its two halves xored.
inline uint64_t MulFold(uint64_t a, uint64_t b) {
  const uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
  const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  const uint64_t lo = (middle << 32) | (ll & 0xFFFFFFFFu);
  const uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
  return lo ^ hi;
}

inline uint64_t Word(const uint8_t* p) {
  uint64_t v = 0;
  for (int b = 0; b < 8; ++b) v |= static_cast<uint64_t>(p[b]) << (8 * b);
  return v;
}

// n stripes of 64 bytes into the eight lanes: each lane adds the product of
// the two halves of its keyed word, and its neighbour's word as it stands.
inline void StripesPlain(uint64_t* lane, const uint8_t* p, size_t n) {
  for (; n > 0; --n, p += 64) {
    for (int i = 0; i < 8; ++i) {
      const uint64_t w = Word(p + 8 * i), k = w ^ kKey[i];
      lane[i] += (k & 0xFFFFFFFFu) * (k >> 32);
      lane[i ^ 1] += w;
    }
  }
}

#if defined(__x86_64__)
// The same, two lanes to a register (SSE2 is part of every x86-64).
inline void StripesSse2(uint64_t* lane, const uint8_t* p, size_t n) {
  __m128i a[4], k[4];
  for (int j = 0; j < 4; ++j) {
    a[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane + 2 * j));
    k[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKey + 2 * j));
  }
  for (; n > 0; --n, p += 64) {
    for (int j = 0; j < 4; ++j) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * j));
      const __m128i x = _mm_xor_si128(d, k[j]);
      const __m128i product = _mm_mul_epu32(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 3, 0, 1)));
      a[j] = _mm_add_epi64(_mm_add_epi64(a[j], product),
                           _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2)));
    }
  }
  for (int j = 0; j < 4; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(lane + 2 * j), a[j]);
}

// Four lanes to a register, where the processor has AVX2.
[[gnu::target("avx2")]] inline void StripesAvx2(uint64_t* lane, const uint8_t* p, size_t n) {
  __m256i a[2], k[2];
  for (int j = 0; j < 2; ++j) {
    a[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane + 4 * j));
    k[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kKey + 4 * j));
  }
  for (; n > 0; --n, p += 64) {
    for (int j = 0; j < 2; ++j) {
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * j));
      const __m256i x = _mm256_xor_si256(d, k[j]);
      const __m256i product = _mm256_mul_epu32(x, _mm256_shuffle_epi32(x, _MM_SHUFFLE(0, 3, 0, 1)));
      a[j] = _mm256_add_epi64(_mm256_add_epi64(a[j], product),
                              _mm256_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2)));
    }
  }
  for (int j = 0; j < 2; ++j) _mm256_storeu_si256(reinterpret_cast<__m256i*>(lane + 4 * j), a[j]);
}
#endif

inline void Stripes(uint64_t* lane, const uint8_t* p, size_t n) {
#if defined(__x86_64__)
  if (pc::HasAvx2()) return StripesAvx2(lane, p, n);
  return StripesSse2(lane, p, n);
#else
  StripesPlain(lane, p, n);
#endif
}

}  // namespace sum_detail

// A 64-bit sum fed in pieces. Eight lanes take a 64-byte stripe at a time
// and do not depend on each other, so that vector instructions run them side
// by side; every kilobyte they are scrambled, and at the end they are merged
// and the bytes short of a stripe are folded in one at a time. The same
// bytes give the same sum on every processor.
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
      Stripes(stripe_, 1);
      held_ = 0;
    }
    Stripes(p, n / kStripe);
    p += n / kStripe * kStripe;
    n %= kStripe;
    std::memcpy(stripe_, p, n);
    held_ = n;
  }
  void AddZeros(size_t n) {
    static constexpr uint8_t kZeros[kStripe] = {};
    for (; n > 0; n -= n < kStripe ? n : kStripe) Add(kZeros, n < kStripe ? n : kStripe);
  }
  uint64_t Value() const {
    using namespace sum_detail;
    uint64_t h = kP5 + total_ * kP1;
    if (total_ >= kStripe) {
      for (int j = 0; j < 4; ++j) {
        h += MulFold(lane_[2 * j] ^ kMergeKey[2 * j], lane_[2 * j + 1] ^ kMergeKey[2 * j + 1]);
      }
      h ^= h >> 29;
      h *= kP3;
      h ^= h >> 32;
    }
    size_t i = 0;
    for (; i + 8 <= held_; i += 8) h = Rotl(h ^ Round(Word(stripe_ + i)), 27) * kP1 + kP4;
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
  static constexpr size_t kStripe = 64, kStripesPerScramble = 16;
  static uint64_t Rotl(uint64_t v, int k) { return v << k | v >> (64 - k); }
  static uint64_t Round(uint64_t w) { return Rotl(w * sum_detail::kP2, 31) * sum_detail::kP1; }
  // Whole stripes, the lanes scrambled after every sixteenth.
  void Stripes(const uint8_t* p, size_t n) {
    while (n > 0) {
      const size_t take =
          n < kStripesPerScramble - sinceScramble_ ? n : kStripesPerScramble - sinceScramble_;
      sum_detail::Stripes(lane_, p, take);
      p += take * kStripe;
      n -= take;
      sinceScramble_ += take;
      if (sinceScramble_ == kStripesPerScramble) {
        for (int i = 0; i < 8; ++i) {
          uint64_t a = lane_[i];
          a ^= a >> 47;
          a ^= sum_detail::kScrambleKey[i];
          lane_[i] = a * sum_detail::kP32;
        }
        sinceScramble_ = 0;
      }
    }
  }

  uint64_t lane_[8] = {sum_detail::kStartLanes[0], sum_detail::kStartLanes[1],
                       sum_detail::kStartLanes[2], sum_detail::kStartLanes[3],
                       sum_detail::kStartLanes[4], sum_detail::kStartLanes[5],
                       sum_detail::kStartLanes[6], sum_detail::kStartLanes[7]};
  uint64_t total_ = 0;
  size_t sinceScramble_ = 0;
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

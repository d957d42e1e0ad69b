#include "reader/text_input.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "reader/reader.h"
#include "toolkit/platform/cpu_wide.h"

namespace korvu {

namespace {

// The first byte in [p, p + n) that is a or b, or nullptr.
const uint8_t* FindEitherPlain(const uint8_t* p, size_t n, uint8_t a, uint8_t b) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(static_cast<char>(a));
  const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
    if (m) return p + i + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == a || p[i] == b) return p + i;
  return nullptr;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The bytes of the 32 at p that are a or b, as set bytes.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Hits(const uint8_t* p, __m256i a,
                                                                __m256i b) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return _mm256_or_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(x, b));
}

// The same, 64 or 128 bytes a step, on processors with AVX2.
[[gnu::target("avx2")]] const uint8_t* FindEitherWide(const uint8_t* p, size_t n, uint8_t a,
                                                      uint8_t b) {
  const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
  const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
  size_t i = 0;
  // 128 bytes a step while nothing is found, the usual case between headers.
  for (; i + 128 <= n; i += 128) {
    const __m256i any =
        _mm256_or_si256(_mm256_or_si256(Hits(p + i, va, vb), Hits(p + i + 32, va, vb)),
                        _mm256_or_si256(Hits(p + i + 64, va, vb), Hits(p + i + 96, va, vb)));
    if (!_mm256_testz_si256(any, any)) break;
  }
  for (; i + 64 <= n; i += 64) {
    const __m256i hx = Hits(p + i, va, vb), hy = Hits(p + i + 32, va, vb);
    const __m256i any = _mm256_or_si256(hx, hy);
    if (!_mm256_testz_si256(any, any)) {
      const auto lo = static_cast<uint32_t>(_mm256_movemask_epi8(hx));
      const auto hi = static_cast<uint32_t>(_mm256_movemask_epi8(hy));
      const uint64_t m = lo | static_cast<uint64_t>(hi) << 32;
      return p + i + __builtin_ctzll(m);
    }
  }
  return FindEitherPlain(p + i, n - i, a, b);
}

#endif

const uint8_t* FindEither(const uint8_t* p, size_t n, uint8_t a, uint8_t b) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (pc::HasAvx2()) return FindEitherWide(p, n, a, b);
#endif
  return FindEitherPlain(p, n, a, b);
}

bool Fill(Reader& r, TextInput& in) {
  if (in.atEnd) return false;
  uint32_t got = 0;
  in.pos = in.end = 0;
  if (r.pc.ReadView(in.handle, kScanBlockSize, in.buf, got) != 0 || got == 0) {
    in.atEnd = true;
    return false;
  }
  in.end = got;
  uint32_t now = 0;
  // The position is asked once per buffer; an error stays for the next check.
  int saved = r.pc.ioResult;
  if (r.pc.Seek(in.handle, 0, pc::SeekFrom::kCurrent, now) == 0) {
    in.osPos = now;
    r.pc.ioResult = saved;
  } else {
    in.osPos = 0;
  }
  return true;
}

}  // namespace

bool TextEof(Reader& r, TextInput& in) {
  if (in.pos >= in.end && !Fill(r, in)) return true;
  return in.buf[in.pos] == 0x1A;
}

void TextSkipPlainLines(TextInput& in) {
  if (in.pos >= in.end) return;
  const uint8_t* b = in.buf;
  const uint8_t* from = b + in.pos;
  size_t avail = in.end - in.pos;
  const uint8_t* stop = FindEither(from, avail, 0xFE, 0x1A);
  const size_t scope = stop ? static_cast<size_t>(stop - from) : avail;
  auto* cr = static_cast<const uint8_t*>(memrchr(from, 0x0D, scope));
  if (!cr) return;  // still in the first line
  uint32_t next = static_cast<uint32_t>(cr - b) + 1;
  if (next >= in.end) {
    // The line end may go on in the next buffer: leave its CR to TextReadLine.
    in.pos = next - 1;
    return;
  }
  if (b[next] == 0x0A) ++next;
  in.pos = next;
}

uint32_t TextFilePosition(Reader&, TextInput& in) {
  int64_t p = static_cast<int64_t>(in.osPos) - (in.end - in.pos);
  return p < 0 ? 0 : static_cast<uint32_t>(p);
}

int TextReadLine(Reader& r, TextInput& in, uint8_t (&line)[255]) {
  int kept = 0;
  for (;;) {
    if (in.pos >= in.end && !Fill(r, in)) return kept;
    const uint8_t* from = in.buf + in.pos;
    const size_t avail = in.end - in.pos;
    auto* cr = static_cast<const uint8_t*>(std::memchr(from, 0x0D, avail));
    size_t stop = cr ? static_cast<size_t>(cr - from) : avail;
    auto* z = static_cast<const uint8_t*>(std::memchr(from, 0x1A, stop));
    if (z) stop = static_cast<size_t>(z - from);
    size_t take = std::min<size_t>(stop, sizeof line - kept);
    std::memcpy(line + kept, from, take);
    kept += static_cast<int>(take);
    in.pos += static_cast<uint32_t>(stop);
    if (z) return kept;  // Ctrl-Z stays: it ends the text
    if (cr) {
      ++in.pos;
      if (in.pos >= in.end && !Fill(r, in)) return kept;
      if (in.buf[in.pos] == 0x0A) ++in.pos;
      return kept;
    }
  }
}

}  // namespace korvu

#include "reader/line_store.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "reader/reader.h"

namespace korvu {

namespace {

// Opens the next text block; false when storage cannot grow.
bool NextBlock(Reader& r, LineStore& s) {
  if (s.BlocksUsed >= kMaxTextBlocks) return false;
  // A store started again keeps the blocks it had.
  auto* block = s.TextBlock[s.BlocksUsed] ? s.TextBlock[s.BlocksUsed]
                                          : r.pc.heap.AllocArray<uint8_t>(kTextBlockSize);
  if (!block) return false;
  if (s.BlocksUsed > 0) s.BlockLastLine[s.BlocksUsed - 1] = s.LineCount;
  s.TextBlock[s.BlocksUsed++] = block;
  s.BlockBytes = 0;
  return true;
}

bool NextTable(Reader& r, LineStore& s) {
  if (s.TablesUsed >= kMaxEndTables) return false;
  auto* table = s.EndTable[s.TablesUsed] ? s.EndTable[s.TablesUsed]
                                         : r.pc.heap.AllocArray<uint16_t>(kEndTableEntries);
  if (!table) return false;
  s.EndTable[s.TablesUsed++] = table;
  s.TableEntries = 0;
  return true;
}

// How many bytes from p, at most room, are above 0x0D: the run that the
// splitter copies as it is. Sixteen bytes are looked at a time.
size_t PlainRun(const uint8_t* p, size_t room) {
  size_t n = 0;
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(0x0D);
  for (; n + 16 <= room; n += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    // v <= 0x0D, unsigned, where the minimum of the two is v itself.
    const int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, limit), v));
    if (low) return n + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(low)));
  }
#endif
  while (n < room && p[n] > 0x0D) ++n;
  return n;
}

// The splitter's state for one buffer, kept in locals and written back once.
class Splitter {
 public:
  Splitter(Reader& r, LineStore& s) : r_(r), s_(s) {
    tabs_ = r.tk.settings.TabRejected;
    raw_ = r.tk.settings.DirectScreen;
  }

  void Run(const uint8_t* p, const uint8_t* end) {
    while (p < end && s_.MemoryAvailable) {
      uint8_t b = *p;
      if (s_.PendingCr) {
        s_.PendingCr = false;
        if (b == 0x0A) {
          EndLine();
          ++p;
          continue;
        }
        StoreControl(0x0D, 'M');
        continue;  // b is handled on the next round
      }
      if (b > 0x0D) {
        p = CopyRun(p, end);
        continue;
      }
      ++p;
      Control(b);
    }
  }

  // Ends the line being built (also used after the last buffer).
  void EndLine() {
    if (!s_.MemoryAvailable) return;
    if (s_.TableEntries >= kEndTableEntries && !NextTable(r_, s_)) {
      s_.MemoryAvailable = false;
      return;
    }
    s_.EndTable[s_.TablesUsed - 1][s_.TableEntries++] = static_cast<uint16_t>(s_.BlockBytes);
    ++s_.LineCount;
    s_.LineChars = 0;
  }

 private:
  // Copies ordinary bytes (above 0x0D) as one run, bounded by the line limit
  // and the room left in the current block.
  const uint8_t* CopyRun(const uint8_t* p, const uint8_t* end) {
    if (s_.BlockBytes >= kTextBlockSize && !Grow()) return end;
    size_t room = std::min<size_t>(kMaxLineLength - s_.LineChars, kTextBlockSize - s_.BlockBytes);
    room = std::min<size_t>(room, end - p);
    const size_t n = PlainRun(p, room);
    std::memcpy(s_.TextBlock[s_.BlocksUsed - 1] + s_.BlockBytes, p, n);
    s_.BlockBytes += static_cast<int>(n);
    s_.LineChars += static_cast<int>(n);
    if (s_.LineChars >= kMaxLineLength) EndLine();
    return p + n;
  }

  void Control(uint8_t b) {
    if (b == 0x0D) {
      if (s_.CrEndsLine && s_.LfEndsLine) {
        s_.PendingCr = true;
      } else if (s_.CrEndsLine) {
        EndLine();
      } else {
        StoreControl(0x0D, 'M');
      }
      return;
    }
    if (b == 0x09) {
      if (tabs_) {
        for (int i = 0; i < 8; ++i) Store(' ');
      } else {
        Store(0x09);
      }
      return;
    }
    if (b == 0x0A && !s_.CrEndsLine && s_.LfEndsLine) {
      EndLine();
      return;
    }
    if (b == 0x07) return StoreControl(b, 'G');
    if (b == 0x08) return StoreControl(b, 'H');
    if (b == 0x0A) return StoreControl(b, 'J');
    Store(b);
  }

  // A control byte: unchanged when the screen is written directly, else as a
  // caret pair.
  void StoreControl(uint8_t b, char letter) {
    if (raw_) return Store(b);
    Store('^');
    Store(static_cast<uint8_t>(letter));
  }

  bool Grow() {
    if (!NextBlock(r_, s_)) {
      s_.MemoryAvailable = false;
      return false;
    }
    return true;
  }

  void Store(uint8_t c) {
    if (!s_.MemoryAvailable) return;
    if (s_.BlockBytes >= kTextBlockSize && !Grow()) return;
    s_.TextBlock[s_.BlocksUsed - 1][s_.BlockBytes++] = c;
    if (++s_.LineChars >= kMaxLineLength) EndLine();
  }

  Reader& r_;
  LineStore& s_;
  bool tabs_, raw_;
};

}  // namespace

bool StartLineStore(Reader& r) {
  LineStore& s = r.lines;
  bool cr = s.CrEndsLine, lf = s.LfEndsLine;
  s = LineStore{};
  s.CrEndsLine = cr;
  s.LfEndsLine = lf;
  return RestartLineStore(r, s);
}

bool RestartLineStore(Reader& r, LineStore& s) {
  LineStore fresh;
  fresh.TextBlock = s.TextBlock;
  fresh.EndTable = s.EndTable;
  fresh.CrEndsLine = s.CrEndsLine;
  fresh.LfEndsLine = s.LfEndsLine;
  s = fresh;
  if (!NextTable(r, s) || !NextBlock(r, s)) {
    s.MemoryAvailable = false;
    return false;
  }
  return true;
}

void SplitIntoLines(Reader& r, const uint8_t* buffer, uint32_t count) {
  SplitIntoLines(r, r.lines, buffer, count);
}

void SplitIntoLines(Reader& r, LineStore& s, const uint8_t* buffer, uint32_t count) {
  if (s.BlocksUsed == 0 || s.TablesUsed == 0) return;
  Splitter(r, s).Run(buffer, buffer + count);
}

void FinishLineStore(Reader& r) {
  FinishLineStore(r, r.lines);
}

void FinishLineStore(Reader& r, LineStore& s) {
  if (!s.MemoryAvailable || s.BlocksUsed == 0) return;
  if (s.LineChars > 0) Splitter(r, s).EndLine();
  if (!s.MemoryAvailable) return;
  s.BlockLastLine[s.BlocksUsed - 1] = s.LineCount;
  s.PendingCr = false;
}

void DetectLineEnds(Reader& r, const uint8_t* buffer, uint32_t count) {
  DetectLineEnds(r.lines, buffer, count);
}

void DetectLineEnds(LineStore& s, const uint8_t* buffer, uint32_t count) {
  // Every CR is either the start of a pair or alone, every LF the end of a
  // pair or alone: counted without branches, so the loops go wide.
  uint32_t pairs = 0, cr = 0, lf = 0, i = 0;
#if defined(__SSE2__)
  // Per byte lane counters, added up before they can overflow.
  const __m128i crs = _mm_set1_epi8(0x0D), lfs = _mm_set1_epi8(0x0A), zero = _mm_setzero_si128();
  auto total = [&](__m128i& acc) {
    const __m128i sums = _mm_sad_epu8(acc, zero);
    acc = zero;
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  };
  __m128i accCr = zero, accLf = zero, accPairs = zero;
  int rounds = 0;
  for (; i + 17 <= count; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + i + 1));
    const __m128i isCr = _mm_cmpeq_epi8(v, crs);
    accCr = _mm_sub_epi8(accCr, isCr);
    accLf = _mm_sub_epi8(accLf, _mm_cmpeq_epi8(v, lfs));
    accPairs = _mm_sub_epi8(accPairs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lfs)));
    if (++rounds == 255) {
      cr += total(accCr);
      lf += total(accLf);
      pairs += total(accPairs);
      rounds = 0;
    }
  }
  cr += total(accCr);
  lf += total(accLf);
  pairs += total(accPairs);
#endif
  for (; i < count; ++i) {
    cr += buffer[i] == 0x0D;
    lf += buffer[i] == 0x0A;
    pairs += buffer[i] == 0x0D && i + 1 < count && buffer[i + 1] == 0x0A;
  }
  cr -= pairs;
  lf -= pairs;
  if (pairs == 0 && cr == 0 && lf == 0) {
    s.CrEndsLine = s.LfEndsLine = false;
  } else if ((pairs > cr && pairs > lf) || pairs > 5) {
    s.CrEndsLine = s.LfEndsLine = true;
  } else if (cr > lf) {
    s.CrEndsLine = true;
    s.LfEndsLine = false;
  } else if (lf > cr) {
    s.CrEndsLine = false;
    s.LfEndsLine = true;
  }
}

int32_t LineCount(const Reader& r) {
  return r.lines.LineCount;
}

LinePieces PiecesOf(const LineStore& s, int32_t n) {
  LinePieces p;
  if (n < 1 || n > s.LineCount) return p;
  const int end = EndOffset(s, n);
  if (end == 0) return p;
  const int start = n == 1 ? 1 : EndOffset(s, n - 1) + 1;
  int k = s.BlocksUsed;
  while (k > 1 && s.BlockLastLine[k - 2] >= n) --k;
  const uint8_t* block = s.TextBlock[k - 1];
  // Blocks change only when full, so a line whose start lies behind its end
  // began in the block before (an empty line starts just behind its end).
  if (start > end + 1 && k > 1) {
    if (start <= kTextBlockSize) {
      p.first = s.TextBlock[k - 2] + start - 1;
      p.firstLength = kTextBlockSize - start + 1;
    }
    p.second = block;
    p.secondLength = end;
  } else if (end >= start) {
    p.first = block + start - 1;
    p.firstLength = end - start + 1;
  }
  return p;
}

std::string LineText(Reader& r, int32_t n, bool whole) {
  const LinePieces p = PiecesOf(r.lines, n);
  std::string text;
  text.reserve(p.Length());
  if (p.first) text.assign(reinterpret_cast<const char*>(p.first), p.firstLength);
  if (p.second) text.append(reinterpret_cast<const char*>(p.second), p.secondLength);
  if (whole) return text;
  size_t left = r.view.LeftColumn;
  if (left < 1) left = 1;
  if (left > text.size()) return {};
  return text.substr(left - 1, 80);
}

}  // namespace korvu

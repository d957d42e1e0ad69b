// The search of all articles: an article is cut into lines by the reader's own
// splitter, and its text blocks are swept once for the first two bytes of the
// search text, so that most lines are passed over without being looked at
// one by one; a line with markup is searched in its visible text.
#include "reader/search_all.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "reader/reader.h"
#include "reader/search_text.h"

namespace korvu {

namespace {

// The byte that also matches an upper-case letter of the search text.
uint8_t Other(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c;
}

// Calls look(i) for each i in [from, to) where the folded byte at i is the
// text's first and the one at i + m - 1 its last, in order; look answers
// where to go on (i + 1 or further). Two bytes far apart pass over far more
// places than two neighbours do in a text of few different words.
template <class Look>
void Candidates(const uint8_t* p, size_t from, size_t to, std::string_view needle, Look look) {
  const size_t m = needle.size();
  if (to < from + m) return;
  const size_t lastStart = to - m;  // the last place the text fits
  const auto n0 = static_cast<uint8_t>(needle[0]);
  const auto nl = static_cast<uint8_t>(needle[m - 1]);
  size_t i = from;
#if defined(__SSE2__)
  const __m128i a0 = _mm_set1_epi8(static_cast<char>(n0));
  const __m128i b0 = _mm_set1_epi8(static_cast<char>(Other(n0)));
  const __m128i al = _mm_set1_epi8(static_cast<char>(nl));
  const __m128i bl = _mm_set1_epi8(static_cast<char>(Other(nl)));
  while (i + 16 <= lastStart + 1) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i vl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + m - 1));
    const __m128i eq = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, a0), _mm_cmpeq_epi8(v0, b0)),
                                     _mm_or_si128(_mm_cmpeq_epi8(vl, al), _mm_cmpeq_epi8(vl, bl)));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
    size_t next = i + 16;
    while (mask) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      const size_t on = look(at);
      if (on >= i + 16) {
        next = on;
        break;
      }
      mask &= ~((1u << (on - i)) - 1);
    }
    i = next;
  }
#endif
  while (i <= lastStart) {
    if (kFold[p[i]] == n0 && kFold[p[i + m - 1]] == nl) {
      i = look(i);
    } else {
      ++i;
    }
  }
}

// Lines first..last, all inside one text block from offset from: markup
// lines go to marked, hits of lines without markup to lines.
void SweepBlock(const LineStore& s, const uint8_t* block, size_t from, int32_t first, int32_t last,
                std::string_view needle, std::vector<int32_t>& marked,
                std::vector<int32_t>& lines) {
  const size_t to = EndOffset(s, last);
  if (to <= from) return;
  // The lines with a markup byte: searched in their visible text instead.
  const size_t markedFrom = marked.size();
  {
    int32_t n = first;
    size_t end = EndOffset(s, n);
    const uint8_t* at = block + from;
    while ((at = static_cast<const uint8_t*>(
                std::memchr(at, kMarkupByte, static_cast<size_t>(block + to - at))))) {
      const auto off = static_cast<size_t>(at - block);
      while (off >= end) end = EndOffset(s, ++n);
      marked.push_back(n);
      at = block + end;
      if (end >= to) break;
    }
  }
  size_t mk = markedFrom;
  int32_t n = first;
  size_t end = EndOffset(s, n);
  const size_t m = needle.size();
  const auto* nb = reinterpret_cast<const uint8_t*>(needle.data());
  Candidates(block, from, to, needle, [&](size_t at) -> size_t {
    while (at >= end) end = EndOffset(s, ++n);
    while (mk < marked.size() && marked[mk] < n) ++mk;
    if (mk < marked.size() && marked[mk] == n) return end;  // searched apart
    if (at + m > end) return end;                           // no room left on this line
    size_t k = 1;
    while (k < m && kFold[block[at + k]] == nb[k]) ++k;
    if (k < m) return at + 1;
    lines.push_back(n);
    return end;
  });
}

}  // namespace

void FindLinesIn(Reader& r, const LineStore& s, std::string_view needle,
                 std::vector<int32_t>& lines) {
  if (needle.empty() || needle.size() > kMaxLineLength || s.LineCount == 0) return;
  const size_t before = lines.size();
  std::vector<int32_t> marked;
  for (int k = 1; k <= s.BlocksUsed; ++k) {
    int32_t first = k == 1 ? 1 : s.BlockLastLine[k - 2] + 1;
    const int32_t last = k == s.BlocksUsed ? s.LineCount : s.BlockLastLine[k - 1];
    if (first > last) continue;
    size_t from = 0;
    // A line that began in the block before comes in two pieces: on its own.
    if (k > 1 && EndOffset(s, first - 1) < kTextBlockSize) {
      if (FindInVisibleLine(r, PiecesOf(s, first), needle)) lines.push_back(first);
      from = EndOffset(s, first);
      ++first;
    }
    if (first <= last) SweepBlock(s, s.TextBlock[k - 1], from, first, last, needle, marked, lines);
  }
  for (int32_t n : marked)
    if (FindInVisibleLine(r, PiecesOf(s, n), needle)) lines.push_back(n);
  std::sort(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
}

ArticleLines::ArticleLines(Reader& r, bool cr, bool lf, bool indexFresh)
    : r_(r), mark_(r.pc.heap.TakeMark()), cr_(cr), lf_(lf), indexFresh_(indexFresh) {
  uint16_t h = 0;
  if (r.pc.Open(r.data.DataFilePath, pc::kReadOnly, h, true) == 0) handle_ = h;
  r.pc.IoResult();
}

ArticleLines::~ArticleLines() {
  if (handle_ >= 0) {
    r_.pc.Close(static_cast<uint16_t>(handle_));
    r_.pc.IoResult();
  }
  r_.pc.heap.Release(mark_);
}

// The file's bytes from..from + count in the window, read ahead by much more
// so that the articles after it need no read of their own.
bool ArticleLines::Fill(uint32_t from, uint32_t count) {
  if (from >= windowStart_ && from - windowStart_ + uint64_t{count} <= windowLength_) return true;
  if (handle_ < 0) return false;
  constexpr uint32_t kWindow = 1 << 20;
  pc::Pc& pc = r_.pc;
  const auto h = static_cast<uint16_t>(handle_);
  uint32_t at = 0, got = 0;
  window_.resize(std::max(count, kWindow));
  int err = pc.Seek(h, from, pc::SeekFrom::kStart, at);
  if (err == 0) err = pc.Read(h, window_.data(), static_cast<uint32_t>(window_.size()), got);
  pc.IoResult();
  windowStart_ = from;
  windowLength_ = err == 0 ? got : 0;
  return err == 0;
}

void ArticleLines::Busy() {
  if (handle_ < 0) return;
  uint32_t at = 0;
  r_.pc.Seek(static_cast<uint16_t>(handle_), 0, pc::SeekFrom::kCurrent, at);
  r_.pc.IoResult();
}

bool ArticleLines::Load(const ArticleEntry& e) {
  loaded_ = nullptr;
  const bool fresh = indexFresh_ && e.NameView() == "index";
  store_.CrEndsLine = fresh || cr_;
  store_.LfEndsLine = fresh || lf_;
  constexpr uint32_t kPiece = 1 << 20;
  if (RestartLineStore(r_, store_)) {
    uint32_t done = 0;
    do {
      const uint32_t want = std::min(e.Length - done, kPiece);
      if (!Fill(e.Start + done, want)) return false;
      const uint32_t got =
          std::min<uint32_t>(want, windowLength_ - (e.Start + done - windowStart_));
      const uint8_t* p = window_.data() + (e.Start + done - windowStart_);
      if (done == 0) DetectLineEnds(store_, p, std::min(got, kFileBufferSize));
      SplitIntoLines(r_, store_, p, got);
      done += got;
      if (got < want) break;  // the file is shorter now than when it was scanned
    } while (done < e.Length && store_.MemoryAvailable);
    if (store_.MemoryAvailable) FinishLineStore(r_, store_);
  }
  loaded_ = &e;
  return true;
}

MagazineSearch::MagazineSearch(Reader& r, std::string needle, bool cr, bool lf, bool indexFresh)
    : r_(r), needle_(std::move(needle)), lines_(r, cr, lf, indexFresh), articles_(AllArticles(r)) {}

bool MagazineSearch::Step(uint32_t bytes) {
  lines_.Busy();
  uint64_t done = 0;
  while (!Done() && done < bytes) {
    const ArticleEntry& e = *articles_[next_];
    if (!lines_.Load(e)) {
      failed_ = true;
      break;
    }
    found_.clear();
    FindLinesIn(r_, lines_.Lines(), needle_, found_);
    if (!found_.empty() && Found) Found(e, lines_.Lines(), found_);
    if (KeepHits)
      for (int32_t n : found_) Hits.push_back({static_cast<uint32_t>(next_), n});
    ++next_;
    done += e.Length + 1u;
  }
  return !Done();
}

}  // namespace korvu

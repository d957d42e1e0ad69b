// The open article as lines of at most 255 characters. LineText and LineCount
// are the only ways other parts of the reader read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvu {

struct Reader;

inline constexpr int kTextBlockSize = 32768;
inline constexpr int kMaxTextBlocks = 20;
inline constexpr int kEndTableEntries = 8192;
inline constexpr int kMaxEndTables = 50;
inline constexpr int kMaxLineLength = 255;

struct LineStore {
  std::array<uint8_t*, kMaxTextBlocks> TextBlock{};
  std::array<uint16_t*, kMaxEndTables> EndTable{};
  std::array<int32_t, kMaxTextBlocks> BlockLastLine{};
  int32_t LineCount = 0;
  // Loading state.
  int BlocksUsed = 0;
  int TablesUsed = 0;
  int BlockBytes = 0;
  int TableEntries = 0;
  int LineChars = 0;
  bool PendingCr = false;
  bool MemoryAvailable = true;
  bool CrEndsLine = true;
  bool LfEndsLine = true;
};

// The bytes of a line where they lie: a line that crosses from one text block
// into the next comes in two pieces.
struct LinePieces {
  const uint8_t* first = nullptr;
  int firstLength = 0;
  const uint8_t* second = nullptr;
  int secondLength = 0;
  int Length() const { return firstLength + secondLength; }
  uint8_t At(int i) const { return i < firstLength ? first[i] : second[i - firstLength]; }
};
LinePieces PiecesOf(const LineStore& s, int32_t n);

// Line n (1 .. LineCount), whole or as the 80-column window at LeftColumn.
std::string LineText(Reader& r, int32_t n, bool whole);
int32_t LineCount(const Reader& r);
void SplitIntoLines(Reader& r, const uint8_t* buffer, uint32_t count);
void QueueKey(Reader& r, uint8_t c);
void OpenArticle(Reader& r);

// Loading steps: an empty store with its first table and block (false when
// they cannot be had), the line-end convention from an article's first
// buffer, and the end of the last line after the final buffer.
bool StartLineStore(Reader& r);
void DetectLineEnds(Reader& r, const uint8_t* buffer, uint32_t count);
void FinishLineStore(Reader& r);
// The same steps on a store of the caller's own (the reader's is r.lines),
// its memory from the reader's heap. RestartLineStore empties a store and
// keeps the blocks and tables it had, for the next article.
bool RestartLineStore(Reader& r, LineStore& s);
void DetectLineEnds(LineStore& s, const uint8_t* buffer, uint32_t count);
void SplitIntoLines(Reader& r, LineStore& s, const uint8_t* buffer, uint32_t count);
void FinishLineStore(Reader& r, LineStore& s);
// Where line n ends in its text block: the offset just past its last byte.
inline uint16_t EndOffset(const LineStore& s, int32_t n) {
  const int32_t i = n - 1;
  return s.EndTable[i / kEndTableEntries][i % kEndTableEntries];
}
// QueueKey that answers whether it read and dropped the key's second byte
// itself (an extended key that would not fit).
bool QueueKeyTook(Reader& r, uint8_t c);

}  // namespace korvu

// The markup of article lines and the crosslinks recorded per screen row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/platform/heap.h"

namespace korvu {

struct Reader;

// The markup bytes of an article line.
inline constexpr uint8_t kMarkupByte = 0xF8;

// One crosslink on one screen row. The record and its Target bytes live on
// the heap after the page mark, so the whole page's links go in one release.
struct LinkSpan {
  uint8_t StartColumn = 0;
  uint8_t EndColumn = 0;
  std::string_view Target;
  LinkSpan* Next = nullptr;
};

inline constexpr int kTextRows = 23;  // screen rows 2..24

struct RowLinksState {
  std::array<LinkSpan*, kTextRows> RowLinks{};  // index 0 is screen row 2
  bool PageMarkTaken = false;                   // some LinkSpan was allocated after PageMark
  pc::Heap::Mark PageMark;
};

// The number of an "ASC" code: up to three bytes read as a signed decimal or
// '$' hexadecimal number; anything left over, or no digit at all, gives 0.
// inRange, when given, tells whether the bytes were a number from 0 to 255.
int AscNumber(std::string_view s, bool* inRange = nullptr);

// Turns line into its visible text in place; with display also writes it at
// the cursor from visible column leftColumn, at most 80 columns, and records
// the row's crosslinks. columns gets the number of columns written.
void RenderLine(Reader& r, std::string& line, bool display, uint16_t leftColumn, uint16_t& columns);
// Writes s at the cursor in the current attribute; textRow follows the cursor
// on the direct path.
void WriteSegment(Reader& r, std::string_view s, int& textRow);
void ClearRowLinks(Reader& r);
// Forgets every LinkSpan without releasing memory: for when the heap was
// already released below them.
void ForgetRowLinks(Reader& r);
// The row's first crosslink, or none; row is a screen row.
LinkSpan* RowLinksOf(Reader& r, int row);

}  // namespace korvu

// The markup of article lines and the crosslinks recorded per screen row.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvu {

struct Reader;

struct LinkSpan {
  uint8_t StartColumn = 0;
  uint8_t EndColumn = 0;
  std::string Target;
  LinkSpan* Next = nullptr;
};

inline constexpr int kTextRows = 23;  // screen rows 2..24

struct RowLinksState {
  std::array<LinkSpan*, kTextRows> RowLinks{};  // index 0 is screen row 2
};

void RenderLine(Reader& r, std::string& line, bool display, uint16_t leftColumn, uint16_t& columns);
void ClearRowLinks(Reader& r);

}  // namespace korvu

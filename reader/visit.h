// The trail of visited articles, each with the view to restore.
#pragma once

#include <array>
#include <cstdint>

#include "reader/directory.h"

namespace korvu {

struct Reader;

struct VisitRecord {
  int32_t TopLine = 1;
  uint8_t LeftColumn = 1;
  uint8_t PointerColumn = 31;
  uint8_t PointerRow = 1;
};

struct VisitLevel {
  ArticleEntry* Entry = nullptr;
  VisitRecord View;
};

inline constexpr int kVisitLevels = 1000;

struct VisitState {
  std::array<VisitLevel, kVisitLevels + 1> VisitStack{};  // index 0 unused
  uint16_t VisitDepth = 0;
  // The level whose view the main loop holds in ViewState (ahead of its
  // VisitRecord); 0 while no article is shown.
  uint16_t ShownLevel = 0;
};

struct LinkSpan;

void CrosslinkClick(Reader& r, uint16_t& key);
// Prepares the next level for the link's target and turns key into Esc; the
// pointer cell kept for the way back is (column, row) or, when
// pointerFromMouse, the pointer's own. Nothing when the target is missing or
// the trail is full.
void FollowCrosslink(Reader& r, const LinkSpan& span, int column, int row, bool pointerFromMouse,
                     uint16_t& key);
// Opens target on the next level at topLine (shown on row 2) and leftColumn,
// as a followed crosslink does: the current view and pointer are kept for the
// way back, the article is left and the clock hidden. A line beyond the
// article's end shows its last page. false, doing nothing, when the trail is
// full.
bool EnterArticle(Reader& r, ArticleEntry& target, int32_t topLine, uint8_t leftColumn);

}  // namespace korvu

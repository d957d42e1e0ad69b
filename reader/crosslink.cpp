// Following a crosslink: the clicked (or selected) article is prepared one
// level up the visit trail, and leaving the current article opens it.
#include "reader/reader.h"
#include "toolkit/input.h"

namespace korvu {

namespace {

// Keeps the current view (with the pointer at column, row) on the current
// level and puts the target with its view on the next; false when the trail
// is full.
bool PrepareNextLevel(Reader& r, ArticleEntry* target, const VisitRecord& view, int column,
                      int row) {
  VisitState& v = r.visits;
  if (!target || v.VisitDepth >= kVisitLevels) return false;
  v.VisitStack[v.VisitDepth].View = VisitRecord{
      r.view.TopLine, r.view.LeftColumn, static_cast<uint8_t>(column), static_cast<uint8_t>(row)};
  v.VisitStack[v.VisitDepth + 1] = VisitLevel{target, view};
  // Two up, so that the leave step's one down lands on the new level.
  v.VisitDepth += 2;
  return true;
}

}  // namespace

void FollowCrosslink(Reader& r, const LinkSpan& span, int column, int row, bool pointerFromMouse,
                     uint16_t& key) {
  int pointerColumn = column, pointerRow = row;
  if (pointerFromMouse) tk::MousePosition(r.tk, pointerColumn, pointerRow);
  if (PrepareNextLevel(r, FindArticle(r, span.Target), VisitRecord{}, pointerColumn, pointerRow))
    key = 27;
}

bool EnterArticle(Reader& r, ArticleEntry& target, int32_t topLine, uint8_t leftColumn) {
  VisitRecord view;
  view.TopLine = topLine;
  view.LeftColumn = leftColumn;
  if (!PrepareNextLevel(r, &target, view, r.view.PointerColumn, r.view.PointerRow)) return false;
  r.view.LeaveArticle = 1;
  if (r.clock.DisplayOn) ToggleClock(r);  // the clock is hidden whenever an article is left
  return true;
}

void CrosslinkClick(Reader& r, uint16_t& key) {
  const int row = r.tk.MouseEvent.Row, column = r.tk.MouseEvent.Column;
  const LinkSpan* span = RowLinksOf(r, row);
  while (span && !(span->StartColumn <= column && column <= span->EndColumn)) span = span->Next;
  if (span) FollowCrosslink(r, *span, column, row, true, key);
}

}  // namespace korvu

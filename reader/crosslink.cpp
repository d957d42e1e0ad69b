// Following a crosslink: the clicked (or selected) article is prepared one
// level up the visit trail, and leaving the current article opens it.
#include "reader/reader.h"
#include "toolkit/input.h"

namespace korvu {

void FollowCrosslink(Reader& r, const LinkSpan& span, int column, int row, bool pointerFromMouse,
                     uint16_t& key) {
  ArticleEntry* target = FindArticle(r, span.Target);
  VisitState& v = r.visits;
  if (!target || v.VisitDepth >= kVisitLevels) return;
  int pointerColumn = column, pointerRow = row;
  if (pointerFromMouse) tk::MousePosition(r.tk, pointerColumn, pointerRow);
  v.VisitStack[v.VisitDepth].View =
      VisitRecord{r.view.TopLine, r.view.LeftColumn, static_cast<uint8_t>(pointerColumn),
                  static_cast<uint8_t>(pointerRow)};
  v.VisitStack[v.VisitDepth + 1] = VisitLevel{target, VisitRecord{}};
  // Two up, so that the leave step's one down lands on the new level.
  v.VisitDepth += 2;
  key = 27;
}

void CrosslinkClick(Reader& r, uint16_t& key) {
  const int row = r.tk.MouseEvent.Row, column = r.tk.MouseEvent.Column;
  const LinkSpan* span = RowLinksOf(r, row);
  while (span && !(span->StartColumn <= column && column <= span->EndColumn)) span = span->Next;
  if (span) FollowCrosslink(r, *span, column, row, true, key);
}

}  // namespace korvu

// Until the search arrives: the prompts clear the rows they would take and
// leave the view unchanged, so the main loop repaints the page as it was.
#include "reader/reader.h"
#include "reader/search.h"

namespace korvu {

namespace {

void ClearRows(Reader& r, int first, int last) {
  for (int row = first; row <= last; ++row) {
    r.pc.GotoXY(1, row);
    r.pc.ClrEol();
  }
}

}  // namespace

void FindDialog(Reader& r) {
  ClearRows(r, 2, 6);
  r.view.RepaintNeeded = true;
}

void GoToLine(Reader& r) {
  ClearRows(r, 2, 4);
  r.view.RepaintNeeded = true;
}

}  // namespace korvu

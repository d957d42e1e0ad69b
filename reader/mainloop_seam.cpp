// TEMPORARY: a minimal article view so that start-up and the article loop run
// end to end. To be replaced whole by the real screen painting, main loop and
// row-link lists; everything of it lives in this one file.
#include <string>

#include "reader/reader.h"
#include "toolkit/input.h"
#include "toolkit/output.h"
#include "toolkit/platform/keys.h"

namespace korvu {

void ClearRowLinks(Reader& r) {
  r.links.RowLinks.fill(nullptr);
}

// The article's first 23 lines as plain text on rows 2 to 24.
void ShowArticle(Reader& r) {
  pc::Pc& pc = r.pc;
  r.view.LeaveArticle = 0;
  r.view.TopLine = r.visits.VisitStack[r.visits.VisitDepth].View.TopLine;
  r.view.LeftColumn = r.visits.VisitStack[r.visits.VisitDepth].View.LeftColumn;
  pc.TextColor(r.colours.TextColour);
  pc.TextBackground(0);
  pc.ClrScr();
  for (int row = 2; row <= 24; ++row) {
    pc.GotoXY(1, row);
    pc.ConsoleWrite(LineText(r, r.view.TopLine + row - 2, false));
  }
}

// Esc leaves the article, Alt-D ends the program; other keys do nothing.
void MainLoop(Reader& r) {
  pc::Pc& pc = r.pc;
  while (!r.view.LeaveArticle) {
    uint16_t key = tk::ReaderKey(r.tk);
    if (key == 0) key = 255 + tk::ReaderKey(r.tk);
    if (key == 27) {
      r.view.LeaveArticle = 1;
      clk::ClockControl(pc, r.clock, 1, 0);
    } else if (key == 255 + pc::scan::kAltD) {
      clk::ClockControl(pc, r.clock, 1, 0);
      pc.ClrScr();
      pc.EndProgram(0);
    }
  }
  if (r.visits.VisitDepth > 0) --r.visits.VisitDepth;
  tk::SetCursorShape(r.tk, r.tk.settings.NormalCursor);
  if (r.visits.VisitDepth == 0) {
    pc.ClrScr();
    pc.EndProgram(0);
  }
  pc.heap.Release(r.start.ArticleMark);
  r.LastErrorCode = 0;
  pc.ClrScr();
}

}  // namespace korvu

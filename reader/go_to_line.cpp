// Going to a line by its number: the prompt on row 3, with the clock off
// while it is open.
#include <string>

#include "reader/reader.h"
#include "reader/search.h"
#include "toolkit/input.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr int kLineDigits = 7;

}  // namespace

void GoToLine(Reader& r) {
  pc::Pc& pc = r.pc;
  ViewState& v = r.view;
  ClearRows(r, 2, 4);
  v.RepaintNeeded = true;
  pc.GotoXY(1, 3);
  tk::WriteText(r.tk, "Line to go to? ");
  tk::SetCursorShape(r.tk, r.tk.settings.NormalCursor);
  ToggleClock(r);
  BlankClockField(r);
  const std::string s =
      tk::EditLine(r.tk, "", kLineDigits, tk::InputKind::Digits, false, v.LeaveArticle);
  if (r.tk.settings.MousePresent) tk::SetMouseWindow(r.tk, 1, pc::kColumns, 1, pc::kRows);
  if (!v.LeaveArticle) ToggleClock(r);
  if (!s.empty()) {
    // The field takes seven digits at most, which always fit.
    int32_t n = 0;
    for (size_t i = 0; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
    v.TopLine = n;
    v.LeftColumn = 1;
  }
  if (v.TopLine > LineCount(r)) v.TopLine = LineCount(r);
  if (v.TopLine == 0) v.TopLine = 1;
  tk::HideCursor(r.tk);
  ClearRows(r, 3, 3);
}

}  // namespace korvu

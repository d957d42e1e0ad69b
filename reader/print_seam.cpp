// Until printing arrives: the dialog blanks the text rows and hands the page
// back for a repaint, as the finished dialog does when nothing is printed.
#include "reader/print.h"
#include "reader/reader.h"
#include "toolkit/input.h"
#include "toolkit/output.h"

namespace korvu {

void PrintDialog(Reader& r) {
  r.pc.GotoXY(1, 2);
  for (int row = 2; row <= 24; ++row) tk::WriteText(r.tk, tk::Spaces(80));
  if (r.tk.settings.MousePresent) tk::SetMouseWindow(r.tk, 1, 80, 1, 25);
  r.view.RepaintNeeded = true;
}

}  // namespace korvu

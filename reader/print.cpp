// The print dialog and its two jobs: the 23 lines of the screen as shown, or
// the whole article, as plain text with the data file's own line ends.
#include "reader/print.h"

#include <string>

#include "reader/reader.h"
#include "toolkit/input.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr uint8_t kCtrlN = 14, kCtrlS = 19, kCtrlU = 21, kCtrlW = 23, kEsc = 27;

// One line to the printer, then the line ends the data file uses.
void PrintLine(Reader& r, std::string& line) {
  if (r.sw.FilterControls) FilterControlChars(line);
  PrinterWrite(r, line);
  CheckPrinterIo(r);
  if (r.lines.CrEndsLine) {
    PrinterWrite(r, "\r");
    CheckPrinterIo(r);
  }
  if (r.lines.LfEndsLine) {
    PrinterWrite(r, "\n");
    CheckPrinterIo(r);
  }
}

void PrintScreen(Reader& r) {
  ViewState& v = r.view;
  tk::WriteText(r.tk, "Printing, please wait...\r\n");
  OpenPrinter(r);
  for (int i = 0; i < kTextRows && r.LastErrorCode == 0; ++i) {
    std::string line = LineText(r, v.TopLine + i, v.WholeLines);
    if (v.MarkupOn) {
      uint16_t columns = 0;
      RenderLine(r, line, false, 1, columns);
      // The visible columns from LeftColumn, as the row shows them.
      line = v.LeftColumn <= line.size() ? line.substr(v.LeftColumn - 1, pc::kColumns) : "";
    }
    PrintLine(r, line);
  }
  ClosePrinter(r);
  CheckPrinterIo(r);
}

// Keys typed while the article prints: ^U stops after this line, Esc leaves
// the article once the dialog has ended.
void TakeKeysWhilePrinting(Reader& r, int32_t& counter) {
  tk::Toolkit& t = r.tk;
  while (r.pc.KeyAvailable() || !t.PendingKeys.empty()) {
    const uint8_t k = tk::ReaderKey(t);
    if (k == 0) {
      tk::ReaderKey(t);
    } else if (k == kCtrlU) {
      counter = LineCount(r);
    } else if (k == kEsc && !r.view.LeaveArticle) {
      ToggleClock(r);
      r.view.LeaveArticle = 1;
    }
  }
}

void PrintWholeArticle(Reader& r) {
  ViewState& v = r.view;
  tk::WriteText(r.tk, "Printing file... [Press ^U to interrupt]\r\n");
  OpenPrinter(r);
  int32_t counter = 0;
  v.WholeLines = true;
  while (r.LastErrorCode == 0 && counter < LineCount(r)) {
    ++counter;
    std::string line = LineText(r, counter, true);
    if (v.MarkupOn) {
      uint16_t columns = 0;
      RenderLine(r, line, false, 1, columns);
    }
    PrintLine(r, line);
    TakeKeysWhilePrinting(r, counter);
  }
  ClosePrinter(r);
  CheckPrinterIo(r);
  if (!v.MarkupOn) v.WholeLines = false;
}

// The answer: a key, or a click on one of the three choices.
uint8_t ReadAnswer(Reader& r) {
  tk::Toolkit& t = r.tk;
  if (!t.settings.MousePresent) return tk::UpCase(tk::ReaderKey(t));
  t.ClockGuard = true;
  t.settings.ClicksAsKeys = true;
  tk::ShowMouse(t);
  uint8_t key = tk::UpCase(tk::ReaderKey(t));
  tk::HideMouse(t);
  t.settings.ClicksAsKeys = false;
  t.ClockGuard = false;
  if (key != tk::kClickKey) return key;
  const tk::MouseEventRec& ev = t.MouseEvent;
  if (ev.Right) return kEsc;
  if (!ev.Left) return key;
  if (ev.Row == 4) return 'N';
  if (ev.Row == 3 && ev.Column <= 15) return 'S';
  if (ev.Row == 2 && ev.Column <= 19) return 'W';
  return key;
}

}  // namespace

void PrintDialog(Reader& r) {
  pc::Pc& pc = r.pc;
  tk::Toolkit& t = r.tk;
  ViewState& v = r.view;
  pc.GotoXY(1, 2);
  for (int row = 2; row <= 24; ++row) tk::WriteText(t, tk::Spaces(pc::kColumns));
  pc.GotoXY(1, 2);
  tk::WriteText(t,
                "Print whole file: W\r\nPrint screen: S\r\nOops - don't print anything: N\r\n\r\n");
  tk::WriteText(t, "Enter the appropriate letter, please: ");
  if (t.settings.MousePresent) tk::SetMouseWindow(t, 1, 30, 2, 4);
  for (;;) {
    uint8_t answer = ReadAnswer(r);
    if (answer == kCtrlS) answer = 'S';
    if (answer == kCtrlW) answer = 'W';
    if (answer == kCtrlN) answer = 'N';
    if (answer == 'S') {
      if (PrinterReady(r, 'S')) PrintScreen(r);
    } else if (answer == 'W') {
      if (PrinterReady(r, 'W')) PrintWholeArticle(r);
    } else if (answer == kEsc) {
      ToggleClock(r);
      v.LeaveArticle = 1;
    } else if (answer == 0) {
      tk::ReaderKey(t);  // the second code of a two-code key: no answer
    }
    if (answer == 'S' || answer == 'W' || answer == 'N' || v.LeaveArticle) break;
  }
  if (t.settings.MousePresent) tk::SetMouseWindow(t, 1, pc::kColumns, 1, pc::kRows);
  v.RepaintNeeded = true;
  ClearRows(r, 2, 24);
}

}  // namespace korvu

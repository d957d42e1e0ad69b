// The frame of the article screen: the status line on row 1 and the key-help
// line with the clock field on row 25.
#include <string>

#include "reader/reader.h"
#include "toolkit/input.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr std::string_view kQuitHelp = " Quit: ESC  Alt-D: Back to DOS  Print: ^P  Search: ^QF,^R";
constexpr std::string_view kToggleHelp = " Toggle controls: ^F";
constexpr std::string_view kCursorHelp =
    "Cursor: \x18 \x19 \x1A \x1B ^\x1A ^\x1B PGUP PGDN HOME END ^QI";
// The status line is 7 + 6 + 6 + 4 + 57 = 80 columns. On row 25, the 20-column toggle text, the
// 3-column hint and 12 spaces place the cursor help at columns 36 to 79. The spaces also hold the
// 8-column clock field at 26.
static_assert(kQuitHelp.size() == 57);
static_assert(kCursorHelp.size() == 44);

// The text is cut or padded to exactly width, so a long number never shifts the text after it.
std::string Fitted(const std::string& s, size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// Three spaces when markup is off overwrite an earlier ",^A" when the hint is redrawn at column
// 21.
std::string_view MarkupHint(const Reader& r) {
  return r.view.MarkupOn ? ",^A" : "   ";
}

void StatusColours(Reader& r) {
  r.pc.TextColor(0);
  r.pc.TextBackground(r.colours.StatusBackground);
}

}  // namespace

void ComputeStatusTexts(Reader& r) {
  r.view.TopLineText = std::to_string(r.view.TopLine).substr(0, 6);
  r.view.LeftColumnText = std::to_string(r.view.LeftColumn).substr(0, 6);
}

void DrawStatusLine(Reader& r, int row) {
  StatusColours(r);
  r.pc.GotoXY(1, row);
  std::string line = " Line: ";
  line += Fitted(r.view.TopLineText, 6);
  line += " Col: ";
  line += Fitted(r.view.LeftColumnText, 4);
  line += kQuitHelp;
  tk::WriteText(r.tk, line);
}

void DrawMarkupHint(Reader& r) {
  r.pc.GotoXY(21, kHelpRow);
  tk::WriteText(r.tk, MarkupHint(r));
}

void DrawArticleFrame(Reader& r) {
  if (r.tk.settings.DirectScreen) {
    r.view.PaintedWidth.fill(0);
    r.view.PaintedWidth[kTextRows - 1] = pc::kColumns;  // the scroll below leaves row 24 coloured
  }
  ComputeStatusTexts(r);
  // Drawn one row low: filling row 25 scrolls it into place and leaves row 24
  // blank in the status colours.
  DrawStatusLine(r, 2);
  r.pc.GotoXY(1, kHelpRow);
  tk::WriteText(r.tk, tk::Spaces(pc::kColumns));
  r.pc.GotoXY(1, kHelpRow);
  std::string help(kToggleHelp);
  help += MarkupHint(r);
  help += tk::Spaces(12);
  help += kCursorHelp;
  tk::WriteText(r.tk, help);
  ToggleClock(r);
  if (r.tk.settings.MousePresent) tk::SetMouseWindow(r.tk, 1, pc::kColumns, 1, pc::kRows);
}

void PutStatusNumbers(Reader& r) {
  uint8_t* mem = ScreenMemory(r);
  const uint8_t attr = static_cast<uint8_t>(r.colours.StatusCell >> 8);
  // Writes straight into screen memory at DrawStatusLine's columns: 8 follows " Line: " and 20
  // follows " Col: ". Cells past the text are blanked.
  auto put = [&](int column, const std::string& text, size_t width) {
    uint8_t* cell = mem + (column - 1) * 2;
    for (size_t i = 0; i < width; ++i) {
      cell[i * 2] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
      cell[i * 2 + 1] = attr;
    }
  };
  put(8, r.view.TopLineText, 6);
  put(20, r.view.LeftColumnText, 4);
  r.pc.screenDirty = true;
}

void BlankClockField(Reader& r) {
  pc::Pc& pc = r.pc;
  // The attribute and cursor are saved and restored, so blanking the clock field leaves the
  // caller's output position and colours as they were.
  const uint8_t attr = pc.console.textAttr;
  const int column = pc.WhereX(), row = pc.WhereY();
  pc.GotoXY(26, kHelpRow);
  StatusColours(r);
  tk::WriteText(r.tk, tk::Spaces(8));
  pc.console.textAttr = attr;
  pc.GotoXY(column, row);
}

void ToggleClock(Reader& r) {
  clk::ClockControl(r.pc, r.clock, 1, 0);
}

}  // namespace korvu

// Finding a text in the open article: the find prompt, the rest of the top
// line, then the lines below it and finally the article again from line 1.
#include "reader/search.h"

#include <string>
#include <string_view>

#include "reader/reader.h"
#include "reader/search_text.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr std::string_view kFindWhat = "Find what?";
// The field starts one column past the prompt "Find what?", which takes columns 1 to 10.
constexpr int kFieldColumn = 12;
constexpr uint32_t kNotFoundMs = 2000;

void Hit(Reader& r, int32_t line, int column) {
  r.view.TopLine = line;
  // column is 1-based; LeftColumn holds only 8 bits.
  r.view.LeftColumn = static_cast<uint8_t>(column);
}

// The rest of the top line, from one column right of the view's first.
bool FindInTopLine(Reader& r) {
  // Using LeftColumn as a 0-based index starts the search one column right of the view's first
  // column, so repeating a search moves past the hit already shown.
  ViewState& v = r.view;
  v.WholeLines = true;
  std::string s = tk::UpperCase(LineText(r, v.TopLine, true));
  if (v.MarkupOn) {
    uint16_t columns = 0;
    RenderLine(r, s, false, 1, columns);
  } else {
    v.WholeLines = false;
  }
  // When the view starts at or past the line's end, nothing is left to search.
  if (v.LeftColumn >= s.size()) return false;
  const size_t at = s.find(v.SearchText, v.LeftColumn);
  if (at == std::string::npos) return false;
  // This turns the 0-based index back into a 1-based column.
  v.LeftColumn = static_cast<uint8_t>(at + 1);
  return true;
}

}  // namespace

bool FindInLines(Reader& r, int32_t first, int32_t last) {
  const int32_t count = LineCount(r);
  if (first > count) return false;
  if (last > count) last = count;
  if (first < 1) first = 1;
  if (first > last) return false;
  const std::string& needle = r.view.SearchText;
  // An empty text never matches.
  if (needle.empty()) return false;
  if (!r.view.MarkupOn) {
    for (int32_t n = first; n <= last; ++n)
      if (int p = FindInPieces(PiecesOf(r.lines, n), needle)) {
        Hit(r, n, p);
        return true;
      }
    return false;
  }
  for (int32_t n = first; n <= last; ++n)
    if (int at = FindInVisibleLine(r, PiecesOf(r.lines, n), needle)) {
      Hit(r, n, at);
      return true;
    }
  return false;
}

void ShowPrompt(Reader& r, std::string_view prompt, std::string_view help, int column) {
  ClearRows(r, 2, 6);
  // Rows 2 to 6 of the page are overwritten, so the page must be repainted.
  r.view.RepaintNeeded = true;
  r.pc.GotoXY(1, 3);
  tk::WriteText(r.tk, std::string(prompt) + "\r\n");
  tk::WriteText(r.tk, help);
  r.pc.GotoXY(static_cast<uint8_t>(column), 3);
}

std::string EditAtPrompt(Reader& r, uint8_t max, tk::InputKind kind, uint8_t& escape) {
  tk::SetCursorShape(r.tk, r.tk.settings.NormalCursor);
  std::string text = tk::EditLine(r.tk, "", max, kind, true, escape);
  tk::HideCursor(r.tk);
  return text;
}

void FindDialog(Reader& r) {
  ViewState& v = r.view;
  ShowPrompt(r, kFindWhat, kFindHelp, kFieldColumn);
  if (!v.RepeatSearch) {
    // An escape key from the editor lands in LeaveArticle.
    v.SearchText = EditAtPrompt(r, kSearchPromptMax, tk::InputKind::Search, v.LeaveArticle)
                       .substr(0, kSearchTextMax);
  } else {
    tk::WriteText(r.tk, v.SearchText);
  }
  ClearRows(r, 4, 4);
  // An empty text, such as one left after a cancel, ends the dialog with no message.
  if (v.SearchText.empty()) return;
  if (FindInTopLine(r)) return;
  if (FindInLines(r, v.TopLine + 1, LineCount(r))) return;
  if (FindInLines(r, 1, v.TopLine)) return;
  ReportNotFound(r, v.SearchText);
}

void ReportNotFound(Reader& r, std::string_view text) {
  ReportMissing(r, "String " + std::string(text) + " not found");
}

void ReportMissing(Reader& r, std::string_view message) {
  ClearRows(r, 5, 5);
  ClearRows(r, 3, 3);
  tk::Beep(r.tk);
  // Adding 128 makes the message blink.
  r.pc.TextColor(r.colours.AlertColour + 128);
  tk::WriteText(r.tk, std::string(message) + "\r\n");
  r.pc.Delay(kNotFoundMs);
}

}  // namespace korvu

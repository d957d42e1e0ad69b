// Finding a text in the open article: the find prompt, the rest of the top
// line, then the lines below it and finally the article again from line 1.
#include "reader/search.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "reader/reader.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr std::string_view kFindWhat = "Find what?\r\n";
constexpr std::string_view kFindHelp =
    "[Delete character to the left: Backspace (\x1b) cancel: ^J, accept: <CR>]";
static_assert(kFindHelp.size() == 70);
constexpr int kFieldColumn = 12;
constexpr uint32_t kNotFoundMs = 2000;

// The case fold as a table, for the byte loops of the search.
constexpr std::array<uint8_t, 256> MakeFold() {
  std::array<uint8_t, 256> f{};
  for (int i = 0; i < 256; ++i) f[i] = tk::UpCase(static_cast<uint8_t>(i));
  return f;
}
constexpr std::array<uint8_t, 256> kFold = MakeFold();

// 1-based position of the first occurrence of needle in length bytes read
// through at(i), each folded; 0 when there is none. A failed attempt resumes
// one byte after its start, so overlapping occurrences are all seen.
template <class At>
int FindFolded(int length, At at, std::string_view needle) {
  const int m = static_cast<int>(needle.size());
  const auto* n = reinterpret_cast<const uint8_t*>(needle.data());
  for (int start = 0; start + m <= length; ++start) {
    if (kFold[at(start)] != n[0]) continue;
    int k = 1;
    while (k < m && kFold[at(start + k)] == n[k]) ++k;
    if (k == m) return start + 1;
  }
  return 0;
}

// The raw bytes of a line searched where they lie in the line store.
int FindInPieces(const LinePieces& p, std::string_view needle) {
  if (!p.second)
    return FindFolded(
        p.firstLength, [&](int i) { return p.first[i]; }, needle);
  return FindFolded(
      p.Length(), [&](int i) { return p.At(i); }, needle);
}

bool HasMarkup(const LinePieces& p) {
  return (p.first && std::memchr(p.first, kMarkupByte, p.firstLength)) ||
         (p.second && std::memchr(p.second, kMarkupByte, p.secondLength));
}

void Hit(Reader& r, int32_t line, int column) {
  r.view.TopLine = line;
  r.view.LeftColumn = static_cast<uint8_t>(column);
}

// The rest of the top line, from one column right of the view's first.
bool FindInTopLine(Reader& r) {
  ViewState& v = r.view;
  v.WholeLines = true;
  std::string s = tk::UpperCase(LineText(r, v.TopLine, true));
  if (v.MarkupOn) {
    uint16_t columns = 0;
    RenderLine(r, s, false, 1, columns);
  } else {
    v.WholeLines = false;
  }
  if (v.LeftColumn >= s.size()) return false;
  const size_t at = s.find(v.SearchText, v.LeftColumn);
  if (at == std::string::npos) return false;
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
  if (needle.empty()) return false;
  if (!r.view.MarkupOn) {
    for (int32_t n = first; n <= last; ++n)
      if (int p = FindInPieces(PiecesOf(r.lines, n), needle)) {
        Hit(r, n, p);
        return true;
      }
    return false;
  }
  // Markup is read after upper-casing, so a line without any markup byte is
  // its own visible text and is searched in place like a plain one.
  std::string s;
  s.reserve(kMaxLineLength);
  for (int32_t n = first; n <= last; ++n) {
    const LinePieces p = PiecesOf(r.lines, n);
    if (!HasMarkup(p)) {
      if (int at = FindInPieces(p, needle)) {
        Hit(r, n, at);
        return true;
      }
      continue;
    }
    s.assign(reinterpret_cast<const char*>(p.first), p.firstLength);
    if (p.second) s.append(reinterpret_cast<const char*>(p.second), p.secondLength);
    for (char& c : s) c = static_cast<char>(kFold[static_cast<uint8_t>(c)]);
    uint16_t columns = 0;
    RenderLine(r, s, false, 1, columns);
    const size_t at = s.find(needle);
    if (at != std::string::npos) {
      Hit(r, n, static_cast<int>(at) + 1);
      return true;
    }
  }
  return false;
}

void FindDialog(Reader& r) {
  pc::Pc& pc = r.pc;
  ViewState& v = r.view;
  ClearRows(r, 2, 6);
  v.RepaintNeeded = true;
  pc.GotoXY(1, 3);
  tk::WriteText(r.tk, kFindWhat);
  tk::WriteText(r.tk, kFindHelp);
  pc.GotoXY(kFieldColumn, 3);
  if (!v.RepeatSearch) {
    tk::SetCursorShape(r.tk, r.tk.settings.NormalCursor);
    v.SearchText =
        tk::EditLine(r.tk, "", kSearchPromptMax, tk::InputKind::Search, true, v.LeaveArticle)
            .substr(0, kSearchTextMax);
    tk::HideCursor(r.tk);
  } else {
    tk::WriteText(r.tk, v.SearchText);
  }
  ClearRows(r, 4, 4);
  if (v.SearchText.empty()) return;
  if (FindInTopLine(r)) return;
  if (FindInLines(r, v.TopLine + 1, LineCount(r))) return;
  if (FindInLines(r, 1, v.TopLine)) return;
  ClearRows(r, 5, 5);
  ClearRows(r, 3, 3);
  tk::Beep(r.tk);
  pc.TextColor(r.colours.AlertColour + 128);
  tk::WriteText(r.tk, "String " + v.SearchText + " not found\r\n");
  pc.Delay(kNotFoundMs);
}

}  // namespace korvu

#include "reader/link_select.h"

#include <vector>

#include "reader/reader.h"

namespace korvu {

namespace {

struct Shown {
  int row, index, first, last;
};

// The visible cells of one link: the columns a click would follow, cut to the
// screen; a link left open runs to the next link or the row's last character.
bool VisibleCells(Reader& r, int row, const LinkSpan& s, int& first, int& last) {
  first = s.StartColumn < 1 ? 1 : s.StartColumn;
  last = s.EndColumn > pc::kColumns ? pc::kColumns : s.EndColumn;
  if (s.EndColumn == 255) {
    if (s.Next && s.Next->StartColumn > first && s.Next->StartColumn - 1 < last)
      last = s.Next->StartColumn - 1;
    while (last > first && r.pc.CellChar(last, row) == ' ') --last;
  }
  return first <= last;
}

std::vector<Shown> ShownLinks(Reader& r) {
  std::vector<Shown> all;
  for (int row = kFirstTextRow; row <= kLastTextRow; ++row) {
    int index = 0;
    for (const LinkSpan* s = RowLinksOf(r, row); s; s = s->Next, ++index) {
      int first, last;
      if (VisibleCells(r, row, *s, first, last)) all.push_back({row, index, first, last});
    }
  }
  return all;
}

const LinkSpan* SpanOf(Reader& r, int row, int index) {
  const LinkSpan* s = RowLinksOf(r, row);
  for (int i = 0; s && i < index; ++i) s = s->Next;
  return s;
}

// Marks the selected cells (or puts them back) through the video BIOS, so the
// mark is drawn whichever way the page was, and leaves the cursor where it was.
void PaintSelection(Reader& r, bool mark) {
  LinkSelection& sel = r.selection;
  pc::Pc& pc = r.pc;
  int column0 = 0, row0 = 0;
  pc.CursorPosBios(column0, row0);
  for (int c = sel.First; c <= sel.Last; ++c) {
    uint8_t ch = 0, attr = 0;
    pc.SetCursorPosBios(c - 1, sel.Row - 1);
    pc.ReadCellBios(ch, attr);
    if (mark) sel.SavedAttr[c - 1] = attr;
    pc.WriteCellBios(ch, mark ? SelectedAttr(attr) : sel.SavedAttr[c - 1]);
  }
  pc.SetCursorPosBios(column0, row0);
}

}  // namespace

uint8_t SelectedAttr(uint8_t attr) {
  // Bit 7 is a bright background or blinking: as the foreground it is brightness.
  uint8_t swapped = static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07) |
                                         ((attr & 0x80) ? 0x08 : 0));
  if (swapped == attr) swapped = attr == 0x70 ? 0x07 : 0x70;
  return swapped;
}

void SelectNextLink(Reader& r, bool backwards) {
  const std::vector<Shown> all = ShownLinks(r);
  if (all.empty()) return;
  LinkSelection& sel = r.selection;
  int at = -1;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].row == sel.Row && all[i].index == sel.Index) at = static_cast<int>(i);
  const int n = static_cast<int>(all.size());
  int next;
  if (at < 0) {
    next = backwards ? n - 1 : 0;
  } else {
    next = backwards ? (at + n - 1) % n : (at + 1) % n;
  }
  if (sel.Row) PaintSelection(r, false);
  sel.Row = all[next].row;
  sel.Index = all[next].index;
  sel.First = all[next].first;
  sel.Last = all[next].last;
  PaintSelection(r, true);
}

void FollowSelectedLink(Reader& r, uint16_t& key) {
  LinkSelection& sel = r.selection;
  if (!sel.Row) return;
  const LinkSpan* span = SpanOf(r, sel.Row, sel.Index);
  if (span) FollowCrosslink(r, *span, sel.First, sel.Row, false, key);
}

void ForgetLinkSelection(Reader& r) {
  r.selection = LinkSelection{};
}

}  // namespace korvu

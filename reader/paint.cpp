// Painting the 23 text rows: straight into screen memory for plain text, or
// row after row at the cursor through the markup renderer and console output.
#include "reader/reader.h"
#include "reader/video.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

// Text rows written at the cursor are always on black.
void TextRowColours(Reader& r) {
  r.pc.TextColor(r.colours.TextColour);
  r.pc.TextBackground(0);
}

// The 23 rows one after the other at the cursor, 80 columns each.
void WriteRows(Reader& r) {
  ViewState& v = r.view;
  for (int i = 0; i < kTextRows; ++i) {
    std::string s = LineText(r, v.TopLine + i, v.WholeLines);
    if (v.MarkupOn) {
      uint16_t columns = 0;
      RenderLine(r, s, true, v.LeftColumn, columns);
      if (columns < pc::kColumns) tk::WriteText(r.tk, tk::Spaces(pc::kColumns - columns));
    } else {
      tk::WriteGlyphs(r.tk, s);
      if (s.size() < pc::kColumns)
        tk::WriteText(r.tk, tk::Spaces(pc::kColumns - static_cast<int>(s.size())));
    }
  }
}

}  // namespace

uint8_t* ScreenMemory(Reader& r) {
  return r.pc.Segment(r.start.ScreenSegment ? r.start.ScreenSegment : r.pc.ScreenSegment());
}

int PaintPlainRow(Reader& r, int32_t line, int row) {
  const LinePieces p = PiecesOf(r.lines, line);
  const int from = r.view.LeftColumn - 1;
  int count = p.Length() - from;
  if (count <= 0) return 0;
  if (count > pc::kColumns) count = pc::kColumns;
  uint8_t* cell = ScreenMemory(r) + (row - 1) * pc::kColumns * 2;
  const uint8_t attr = static_cast<uint8_t>(r.colours.TextCell >> 8);
  for (int i = 0; i < count; ++i) {
    cell[i * 2] = p.At(from + i);
    cell[i * 2 + 1] = attr;
  }
  r.pc.screenDirty = true;
  return count;
}

void BlankRowTail(Reader& r, int row, int width, int oldWidth) {
  if (oldWidth <= width) return;
  uint8_t* cell = ScreenMemory(r) + (row - 1) * pc::kColumns * 2;
  const uint8_t attr = static_cast<uint8_t>(r.colours.TextCell >> 8);
  for (int c = width; c < oldWidth && c < pc::kColumns; ++c) {
    cell[c * 2] = ' ';
    cell[c * 2 + 1] = attr;
  }
  r.pc.screenDirty = true;
}

void PaintPage(Reader& r) {
  ViewState& v = r.view;
  ComputeStatusTexts(r);
  if (r.tk.settings.DirectScreen && !v.MarkupOn) {
    PutStatusNumbers(r);
    TextRowColours(r);
    for (int i = 0; i < kTextRows; ++i) {
      const int width = PaintPlainRow(r, v.TopLine + i, i + kFirstTextRow);
      BlankRowTail(r, i + kFirstTextRow, width, v.PaintedWidth[i]);
      v.PaintedWidth[i] = static_cast<uint8_t>(width);
    }
  } else {
    ClearRowLinks(r);
    DrawStatusLine(r, 1);
    TextRowColours(r);
    // Highlighted links carry bit 7: show it as a bright background, not blinking.
    if (v.LinkHighlight) SetBlinkMode(r, 2);
    WriteRows(r);
    if (!v.MarkupOn) v.WholeLines = false;
  }
  v.RepaintNeeded = false;
}

void RepaintUnhighlighted(Reader& r) {
  ViewState& v = r.view;
  r.pc.GotoXY(1, kFirstTextRow);
  if (!v.LinkHighlight) return;
  v.LinkHighlight = false;
  ClearRowLinks(r);
  TextRowColours(r);
  WriteRows(r);
  v.RepaintNeeded = true;
  v.LinkHighlight = true;
}

void ClearRows(Reader& r, int first, int last) {
  for (int row = first; row <= last; ++row) {
    r.pc.GotoXY(1, row);
    r.pc.ClrEol();
  }
}

}  // namespace korvu

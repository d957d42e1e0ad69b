// The input field on screen: a bar in the field colour with the cursor in it.
#include "toolkit/edit_state.h"
#include "toolkit/history_image.h"
#include "toolkit/output.h"

namespace tk {

void WriteFieldBytes(Toolkit& t, std::string_view bytes) {
  pc::Pc& pc = t.pc;
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    const bool end = i == bytes.size();
    const uint8_t b = end ? 0 : static_cast<uint8_t>(bytes[i]);
    if (!end && b != 7 && b != 8 && b != 10 && b != 13) continue;
    if (i > start) pc.ConsoleWrite(bytes.substr(start, i - start));
    start = i + 1;
    if (end) break;
    int col0, row0;
    pc.CursorPosBios(col0, row0);
    pc.PokeCell(col0 + 1, row0 + 1, b, pc.console.textAttr);
    if (col0 + 1 < pc::kColumns) pc.SetCursorPosBios(col0 + 1, row0);
  }
}

void EditState::PlaceCursor() {
  t.pc.GotoXY(StartColumn + Cursor - 1, StartRow);
}

void EditState::ApplyCursorShape() {
  SetCursorShape(t, InsertMode ? t.settings.InsertCursor : t.settings.NormalCursor);
}

void EditState::ClearTail() {
  t.pc.GotoXY(StartColumn + Length(), StartRow);
  t.pc.ConsoleWrite(Spaces(max - Length()));
  PlaceCursor();
}

void EditState::Redraw() {
  t.pc.GotoXY(StartColumn, StartRow);
  WriteFieldBytes(t, Text);
  ClearTail();
}

void EditState::ShowText() {
  Cursor = 1;
  Template = Text;
  ClearTail();
  t.pc.GotoXY(StartColumn, StartRow);
  WriteFieldBytes(t, Text);
  PlaceCursor();
}

void EditState::ResetRecall() {
  Saved.clear();
  t.History.RecallIndex = static_cast<uint16_t>(HistoryCount(t) + 1);
}

}  // namespace tk

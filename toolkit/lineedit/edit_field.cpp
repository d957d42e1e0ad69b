// The input field on screen: a bar in the field colour with the cursor in it.
#include "toolkit/lineedit/edit_state.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/output.h"

namespace tk {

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
  WriteGlyphs(t, Text);
  ClearTail();
}

void EditState::ShowText() {
  Cursor = 1;
  Template = Text;
  ClearTail();
  t.pc.GotoXY(StartColumn, StartRow);
  WriteGlyphs(t, Text);
  PlaceCursor();
}

void EditState::ResetRecall() {
  Saved.clear();
  t.History.RecallIndex = static_cast<uint16_t>(HistoryCount(t) + 1);
}

}  // namespace tk

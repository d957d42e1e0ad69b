// The state of one line-editor call and the field's display operations,
// shared by the editor, its history keys and the history list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/lineedit/edit_line.h"
#include "toolkit/toolkit.h"

namespace tk {

struct EditState {
  EditState(Toolkit& tk, InputKind k, uint8_t& flag) : t(tk), kind(k), EscapeFlag(flag) {}

  Toolkit& t;
  InputKind kind;
  int max = 0;  // the field's length, cut to end before column 80
  std::string Text, Template, Saved;
  int Cursor = 1;  // 1 ... length(Text) + 1
  bool InsertMode = false;
  int StartColumn = 1, StartRow = 1;
  uint8_t& EscapeFlag;
  uint8_t escapeAtEntry = 0;
  uint8_t pending = 0;  // the scan code of F2 or F4 waiting for its target
  int pointerColumn = 1, pointerRow = 1;

  int Length() const { return static_cast<int>(Text.size()); }

  void PlaceCursor();
  void ApplyCursorShape();
  void ClearTail();
  void Redraw();
  void ShowText();
  // Every edit that changes Text forgets the recall position first.
  void ResetRecall();
};

// The marker: a line no prompt can enter, so a scan from it offers every entry.
inline constexpr std::string_view kMarker = "\x07";

}  // namespace tk

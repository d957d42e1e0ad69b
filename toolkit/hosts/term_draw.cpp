#include "toolkit/hosts/term_draw.h"

#include "toolkit/platform/cp437.h"

namespace pc::term {

CellLook LookOf(uint8_t ch, uint8_t attr, bool blinkEnabled) {
  CellLook l;
  l.glyph = Cp437ToUnicode(ch);
  l.fg = attr & 0x0F;
  if (blinkEnabled) {
    l.bg = (attr >> 4) & 0x07;
    l.blink = (attr & 0x80) != 0;
  } else {
    l.bg = (attr >> 4) & 0x0F;
  }
  return l;
}

uint8_t AnsiColour(uint8_t c) {
  static constexpr uint8_t kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<uint8_t>(kOrder[c & 7] | (c & 8));
}

CursorStyle CursorStyleOf(uint16_t shape) {
  int start = (shape >> 8) & 0x3F;
  int end = shape & 0x1F;
  // Bit 5 of the start line switches the cursor off; so does a start below the end.
  if ((start & 0x20) != 0 || start > end) return CursorStyle::kHidden;
  return end - start >= 3 ? CursorStyle::kBlock : CursorStyle::kUnderline;
}

void ScreenShadow::Changes(const uint8_t* screen, bool blinkEnabled, int pointerCell,
                           std::vector<CellChange>& out) {
  for (int i = 0; i < kColumns * kRows; ++i) {
    uint8_t attr = screen[i * 2 + 1];
    if (i == pointerCell) attr = PointerAttr(attr);
    CellLook look = LookOf(screen[i * 2], attr, blinkEnabled);
    if (valid_ && look == shown_[i]) continue;
    shown_[i] = look;
    out.push_back({i % kColumns, i / kColumns, look});
  }
  valid_ = true;
}

}  // namespace pc::term

#include "toolkit/hosts/term_draw.h"

#include <cstring>

#include "toolkit/platform/cp437.h"

namespace pc::term {

CellLook LookOf(uint8_t ch, uint8_t attr, bool blinkEnabled) {
  CellLook l;
  l.glyph = Cp437ToUnicode(ch);
  l.fg = attr & 0x0F;
  l.bg = (attr >> 4) & (blinkEnabled ? 0x07 : 0x0F);
  l.blink = blinkEnabled && (attr & 0x80) != 0;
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
  constexpr size_t kCells = kColumns * kRows;
  if (out.capacity() - out.size() < kCells) out.reserve(out.size() + kCells);
  const bool valid = valid_;
  // Under the same blink state the same bytes make the same look.
  const bool sameBytesSameLook = valid && blinkEnabled == fromBlink_;
  const int pointerRow = pointerCell >= 0 ? pointerCell / kColumns : -1;
  for (int row = 0; row < kRows; ++row) {
    const uint8_t* mem = screen + row * kColumns * 2;
    uint8_t* from = from_.data() + row * kColumns * 2;
    // The pointer's cell is not shown as its bytes say, so its row is gone
    // through cell by cell; the cell it left differs from its bytes shown.
    if (sameBytesSameLook && row != pointerRow && std::memcmp(mem, from, kColumns * 2) == 0) {
      continue;
    }
    CellLook* shown = shown_.data() + row * kColumns;
    for (int col = 0; col < kColumns; ++col) {
      const uint8_t ch = mem[col * 2];
      uint8_t attr = mem[col * 2 + 1];
      if (row * kColumns + col == pointerCell) attr = PointerAttr(attr);
      if (sameBytesSameLook && ch == from[col * 2] && attr == from[col * 2 + 1]) continue;
      from[col * 2] = ch;
      from[col * 2 + 1] = attr;
      const CellLook look = LookOf(ch, attr, blinkEnabled);
      CellLook& was = shown[col];
      // Other bytes may still make the same look (character 0 and the space).
      if (valid && look == was) continue;
      was = look;
      out.push_back({col, row, look});
    }
  }
  fromBlink_ = blinkEnabled;
  valid_ = true;
}

}  // namespace pc::term

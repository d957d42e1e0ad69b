// The video BIOS (interrupt 0x10) of the adapter in hand, and the helpers that
// call it through the vector table so that a hook sees every call.
#include <cstring>

#include "toolkit/platform/pc.h"

namespace pc {

// ctx is the Pc itself, so the vector table can hold a plain function.
void Pc::BiosVideoHandler(void* ctx, Regs& r) {
  static_cast<Pc*>(ctx)->BiosVideo(r);
}

// Only the functions below are handled; any other AH leaves the registers as they were.
void Pc::BiosVideo(Regs& r) {
  bool egaVga = adapter_ == Adapter::kEga || adapter_ == Adapter::kVga;
  switch (r.ah()) {
    case 0x00: {  // set mode
      // Bit 7 of AL only stops the screen being cleared.
      uint8_t mode = r.al() & 0x7F;
      SetBdaByte(bda::kVideoMode, mode);
      SetBdaWord(bda::kCrtPort, mode == 7 ? 0x3B4 : 0x3D4);
      SetBdaWord(bda::kCursorShape, mode == 7 ? 0x0B0C : 0x0607);
      SetBdaByte(bda::kActivePage, 0);
      for (int p = 0; p < 8; ++p) SetBdaWord(bda::kCursorPos + 2 * p, 0);
      // The rows count is written only on EGA and VGA.
      if (egaVga) SetBdaByte(bda::kRowsMinusOne, 24);
      if (!(r.al() & 0x80))
        for (int i = 0; i < kScreenBytes; i += 2) {
          screen_[i] = ' ';
          screen_[i + 1] = 0x07;
        }
      // screenDirty is set even by calls that change nothing visible.
      screenDirty = true;
      break;
    }
    case 0x01:
      SetBdaWord(bda::kCursorShape, r.cx);
      screenDirty = true;
      break;
    case 0x02:
      // A page from 8 up changes nothing.
      if (r.bh() < 8) SetBdaWord(bda::kCursorPos + 2 * r.bh(), r.dx);
      screenDirty = true;
      break;
    case 0x03:
      r.cx = BdaWord(bda::kCursorShape);
      r.dx = r.bh() < 8 ? BdaWord(bda::kCursorPos + 2 * r.bh()) : 0;
      break;
    case 0x05:
      if (r.al() < 8) SetBdaByte(bda::kActivePage, r.al());
      screenDirty = true;
      break;
    case 0x06:
    case 0x07: {  // scroll the window up or down
      int lines = r.al();
      // BIOS coordinates count from 0; the code works from 1 to match ScrollUp.
      int left = r.cl() + 1, top = r.ch() + 1, right = r.dl() + 1, bottom = r.dh() + 1;
      if (right > kColumns) right = kColumns;
      if (bottom > kRows) bottom = kRows;
      // A count of 0 or one beyond the window's height clears the whole window: rows 5–10 (CH 4,
      // DH 9) with AL 0 give six passes.
      if (lines == 0 || lines > bottom - top) lines = bottom - top + 1;
      for (int n = 0; n < lines; ++n) {
        if (r.ah() == 0x06) {
          ScrollUp(left, top, right, bottom, r.bh());
        } else {
          // Rows are copied bottom-up so each source row is moved before it is overwritten.
          for (int row = bottom; row > top; --row)
            std::memcpy(&screen_[((row - 1) * kColumns + left - 1) * 2],
                        &screen_[((row - 2) * kColumns + left - 1) * 2], (right - left + 1) * 2);
          // The freed top row gets blanks in attribute BH.
          for (int c = left; c <= right; ++c) {
            screen_[((top - 1) * kColumns + c - 1) * 2] = ' ';
            screen_[((top - 1) * kColumns + c - 1) * 2 + 1] = r.bh();
          }
        }
      }
      screenDirty = true;
      break;
    }
    case 0x08: {
      // This reads at the page 0 cursor whatever BH holds, giving AH attribute and AL character.
      uint16_t pos = BdaWord(bda::kCursorPos);
      int i = ((pos >> 8) * kColumns + (pos & 0xFF)) * 2;
      if (i < kScreenBytes) r.ax = Word(screen_[i + 1], screen_[i]);
      break;
    }
    case 0x09: {  // write character and attribute at the cursor, CX times
      uint16_t pos = r.bh() < 8 ? BdaWord(bda::kCursorPos + 2 * r.bh()) : 0;
      int i = ((pos >> 8) * kColumns + (pos & 0xFF)) * 2;
      // Page 0 is the visible screen; every other page writes into offscreen_.
      uint8_t* m = r.bh() == 0 ? screen_.data() : offscreen_.data();
      // The cursor does not move, and writing stops at the end of the buffer.
      for (int n = 0; n < r.cx && i < kScreenBytes; ++n, i += 2) {
        m[i] = r.al();
        m[i + 1] = r.bl();
      }
      screenDirty = true;
      break;
    }
    case 0x0F:
      r.set_al(BdaByte(bda::kVideoMode));
      r.set_ah(kColumns);
      r.set_bh(BdaByte(bda::kActivePage));
      break;
    case 0x10:
      if (r.al() == 0x03 && egaVga) {
        uint8_t mc = BdaByte(bda::kModeControl);
        // A nonzero BL sets bit 0x20 (blink) and zero clears it.
        SetBdaByte(bda::kModeControl, r.bl() ? (mc | 0x20) : (mc & ~0x20));
        screenDirty = true;
      }
      break;
    case 0x12:
      if (r.bl() == 0x10 && egaVga) {
        r.set_bh(BdaByte(bda::kVideoMode) == 7 ? 1 : 0);
        r.set_bl(3);
        r.cx = 0x0009;
      }
      break;
    case 0x1A:
      if (r.al() == 0x00 && adapter_ == Adapter::kVga) {
        r.set_al(0x1A);
        r.bx = BdaByte(bda::kVideoMode) == 7 ? 0x0007 : 0x0008;
      }
      break;
    case 0x1B:
      // Only four fields of the 64-byte table are filled; AL 0x1B reports the call as supported.
      if (adapter_ == Adapter::kVga && r.buffer) {
        std::memset(r.buffer, 0, 64);
        r.buffer[0x04] = BdaByte(bda::kVideoMode);
        r.buffer[0x05] = kColumns;
        r.buffer[0x22] = BdaByte(bda::kRowsMinusOne) + 1;
        r.buffer[0x2D] = BlinkEnabled() ? 0x20 : 0x00;
        r.set_al(0x1B);
      }
      break;
    default:
      break;
  }
}

// The helpers call through Interrupt so that a hooked vector sees them.
void Pc::SetCursorShapeBios(uint16_t shape) {
  Regs r;
  r.ax = Word(0x01, BdaByte(bda::kVideoMode));
  r.cx = shape;
  Interrupt(0x10, r);
}

uint16_t Pc::CursorShapeBios() {
  Regs r;
  r.ax = 0x0300;
  Interrupt(0x10, r);
  return r.cx;
}

void Pc::SetCursorPosBios(int col0, int row0) {
  Regs r;
  r.ax = 0x0200;
  // DH carries the row and DL the column.
  r.dx = Word(static_cast<uint8_t>(row0), static_cast<uint8_t>(col0));
  Interrupt(0x10, r);
}

void Pc::CursorPosBios(int& col0, int& row0) {
  Regs r;
  r.ax = 0x0300;
  Interrupt(0x10, r);
  col0 = r.dl();
  row0 = r.dh();
}

void Pc::WriteCellBios(uint8_t ch, uint8_t attr) {
  Regs r;
  r.ax = Word(0x09, ch);
  r.bx = attr;
  r.cx = 1;
  Interrupt(0x10, r);
}

void Pc::ReadCellBios(uint8_t& ch, uint8_t& attr) {
  Regs r;
  r.ax = 0x0800;
  Interrupt(0x10, r);
  ch = r.al();
  attr = r.ah();
}

void Pc::SetVideoMode(uint8_t mode) {
  Regs r;
  // AH is 0, and bit 7 of mode passes through to keep the screen.
  r.ax = mode;
  Interrupt(0x10, r);
}

uint8_t Pc::VideoMode() {
  Regs r;
  r.ax = 0x0F00;
  Interrupt(0x10, r);
  // Bit 7 is masked off, so only the mode number comes back.
  return r.al() & 0x7F;
}

}  // namespace pc

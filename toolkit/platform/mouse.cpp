// The mouse driver of interrupt 0x33, in pixels, 8 to a text cell.
#include <algorithm>

#include "toolkit/platform/pc.h"

namespace pc {

void Pc::MouseDriverHandler(void* ctx, Regs& r) {
  static_cast<Pc*>(ctx)->MouseDriverCall(r);
}

// Poll first, so timer ticks that are due reach their hooks before the driver answers; the call
// goes through the vector table, so a hook on 0x33 sees it, and without a mouse the null vector
// leaves r unchanged.
void Pc::MouseCall(Regs& r) {
  Poll();
  Interrupt(0x33, r);
}

namespace {
// Clamps to the window, then rounds down to a cell edge: x 645 with maxX 639 becomes 639, then
// 632.
void Clamp(MouseDriver& m) {
  m.x = std::clamp(m.x, m.minX, m.maxX) & ~7;
  m.y = std::clamp(m.y, m.minY, m.maxY) & ~7;
}
}  // namespace

void Pc::MouseDriverCall(Regs& r) {
  MouseDriver& m = mouse;
  switch (r.ax) {
    // Reset: an 80 by 25 window of 640 by 200 pixels, the pointer hidden at (320, 96); AX 0xFFFF
    // reports the driver present and BX two buttons.
    case 0:
      m.minX = 0;
      m.maxX = kColumns * 8 - 1;
      m.minY = 0;
      m.maxY = kRows * 8 - 1;
      m.x = 320;
      m.y = 96;
      m.visible = -1;
      m.presses = {};
      m.lastX = {};
      m.lastY = {};
      m.wheel = 0;
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 1:
      // Show counts up only to 0, so each hide needs its own show.
      if (m.visible < 0) ++m.visible;
      screenDirty = true;
      break;
    case 2:
      --m.visible;
      screenDirty = true;
      break;
    case 3:
      // BH: the wheel's notches since the last call, as wheel drivers give them.
      r.bx = m.buttons;
      r.set_bh(static_cast<uint8_t>(static_cast<int8_t>(std::clamp(m.wheel, -128, 127))));
      m.wheel = 0;
      r.cx = m.x;
      r.dx = m.y;
      break;
    case 4:
      m.x = static_cast<int16_t>(r.cx);
      m.y = static_cast<int16_t>(r.dx);
      Clamp(m);
      screenDirty = true;
      break;
    case 5: {
      // Any BX other than 1 asks about the left button.
      int b = r.bx == 1 ? 1 : 0;
      r.ax = m.buttons;
      r.bx = m.presses[b];
      r.cx = m.lastX[b];
      r.dx = m.lastY[b];
      m.presses[b] = 0;
      break;
    }
    case 7:
      // Min and max accept CX and DX in either order; Clamp then moves the pointer inside.
      m.minX = std::min<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      m.maxX = std::max<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      Clamp(m);
      break;
    case 8:
      m.minY = std::min<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      m.maxY = std::max<int>(static_cast<int16_t>(r.cx), static_cast<int16_t>(r.dx));
      Clamp(m);
      break;
    default:
      break;
  }
}

void Pc::HostMouseMove(int x, int y) {
  if (!mouse.installed) return;
  mouse.x = x;
  mouse.y = y;
  Clamp(mouse);
  screenDirty = true;
}

void Pc::HostMouseWheel(int notches) {
  if (!mouse.installed) return;
  mouse.wheel = std::clamp(mouse.wheel + notches, -128, 127);
}

void Pc::HostMouseButton(int button, bool down) {
  if (!mouse.installed || button < 0 || button > 1) return;
  uint8_t bit = button == 0 ? 1 : 2;
  if (down) {
    // Count and position are taken only as the button goes down.
    ++mouse.presses[button];
    mouse.lastX[button] = mouse.x;
    mouse.lastY[button] = mouse.y;
    mouse.buttons |= bit;
  } else {
    mouse.buttons &= ~bit;
  }
}

}  // namespace pc

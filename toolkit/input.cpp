/*
 * Turns the mouse driver calls, made through MouseCall with the INT 33h function number in AX, and
 * the keyboard into the toolkit's key reads. NextKey and ReaderKey loop until a key comes, and a
 * mouse press becomes the click key kClickKey with the press left in MouseEvent. Mouse coordinates
 * run 8 units to a text cell and become 1-based columns and rows: cx 16 gives column 3. Each take
 * clears MouseEvent first, so it only describes the event last taken. DetectMouse, run by
 * ToolkitStart, sets MousePresent, which the reads check.
 */
#include "toolkit/input.h"

#include <algorithm>

#include "toolkit/platform/regs.h"

namespace tk {

namespace {

pc::Regs Mouse(Toolkit& t, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  pc::Regs r{ax, bx, cx, dx};
  t.pc.MouseCall(r);
  return r;
}

void DropWaitingPresses(Toolkit& t) {
  if (!t.settings.MousePresent) return;
  while (TakeMousePress(t)) {
  }
  TakeMouseWheel(t);
  t.MouseEvent = {};
}

}  // namespace

void ToolkitStart(Toolkit& t) {
  DetectMouse(t);
  t.MouseEvent = {};
}

void DetectMouse(Toolkit& t) {
  t.settings.MousePresent = false;
  // Before DOS 3 an empty vector 0x33 means no driver, and calling through it is not tried.
  if (t.pc.dosMajor < 3 && t.pc.GetVector(0x33).IsNull()) return;
  pc::Regs r = Mouse(t, 0);
  t.settings.MousePresent = (r.ax & 0xFF) != 0;
  if (!t.settings.MousePresent) return;
  int rows = t.pc.BdaByte(pc::bda::kRowsMinusOne);
  // Adapters that keep no rows byte leave a full 25-line limit.
  int last = rows > 0 ? 8 * (rows - 1) : 8 * (pc::kRows - 1);
  Mouse(t, 8, 0, 0, static_cast<uint16_t>(last));
}

void ShowMouse(Toolkit& t) {
  Mouse(t, 1);
}

void HideMouse(Toolkit& t) {
  Mouse(t, 2);
}

void MousePosition(Toolkit& t, int& column, int& row) {
  pc::Regs r = Mouse(t, 3);
  column = r.cx / 8 + 1;
  row = r.dx / 8 + 1;
  // BH is taken as a signed wheel count and summed until TakeMouseWheel takes it.
  t.WheelPending += static_cast<int8_t>(r.bh());
}

void MoveMouse(Toolkit& t, int column, int row) {
  Mouse(t, 4, 0, static_cast<uint16_t>((column - 1) * 8), static_cast<uint16_t>((row - 1) * 8));
}

void SetMouseWindow(Toolkit& t, int firstColumn, int lastColumn, int firstRow, int lastRow) {
  Mouse(t, 7, 0, static_cast<uint16_t>((firstColumn - 1) * 8),
        static_cast<uint16_t>((lastColumn - 1) * 8));
  Mouse(t, 8, 0, static_cast<uint16_t>((firstRow - 1) * 8),
        static_cast<uint16_t>((lastRow - 1) * 8));
}

bool TakeMousePress(Toolkit& t) {
  t.MouseEvent = {};
  pc::Regs r = Mouse(t, 5, 1);
  // The right button is asked first; when both were pressed, the left press waits for the next
  // call.
  if (r.bx > 0) {
    t.MouseEvent.Right = true;
  } else {
    r = Mouse(t, 5, 0);
    if (r.bx == 0) return false;
    t.MouseEvent.Left = true;
  }
  t.MouseEvent.Column = static_cast<uint8_t>(r.cx / 8 + 1);
  t.MouseEvent.Row = static_cast<uint8_t>(r.dx / 8 + 1);
  return true;
}

bool TakeMouseWheel(Toolkit& t) {
  t.MouseEvent = {};
  int column = 0, row = 0;
  MousePosition(t, column, row);
  if (t.WheelPending == 0) return false;
  // A sum of 200 gives 127, and the rest is dropped with the reset below.
  t.MouseEvent.Wheel = static_cast<int8_t>(std::clamp(t.WheelPending, -128, 127));
  t.WheelPending = 0;
  return true;
}

uint8_t NextKey(Toolkit& t) {
  if (t.settings.KeySource) return t.settings.KeySource(t);
  t.MouseEvent = {};
  // Presses made before the read are dropped, so an old click never answers a new prompt.
  DropWaitingPresses(t);
  for (;;) {
    if (t.pc.KeyAvailable()) return t.pc.ReadKey();
    if (t.settings.MousePresent && t.settings.ClicksAsKeys && TakeMousePress(t)) return kClickKey;
  }
}

uint8_t ReaderKey(Toolkit& t) {
  t.MouseEvent = {};
  if (!t.PendingKeys.empty()) {
    uint8_t k = static_cast<uint8_t>(t.PendingKeys.front());
    t.PendingKeys.erase(0, 1);
    return k;
  }
  DropWaitingPresses(t);
  for (;;) {
    if (t.settings.MousePresent && t.ClockGuard) {
      int col, row;
      MousePosition(t, col, row);
      // While ClockGuard is set, the pointer is pushed off cells 25 to 34 of row 25 onto row 24.
      if (row == 25 && col >= 25 && col <= 34) MoveMouse(t, col, 24);
    }
    if (t.pc.KeyAvailable()) return t.pc.ReadKey();
    if (t.settings.MousePresent && t.settings.ClicksAsKeys && TakeMousePress(t)) return kClickKey;
    if (t.settings.MousePresent && t.WheelAsKeys && TakeMouseWheel(t)) return kClickKey;
  }
}

}  // namespace tk

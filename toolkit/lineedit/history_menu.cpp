#include "toolkit/lineedit/history_menu.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "toolkit/input.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/lineedit/history_recall.h"
#include "toolkit/output.h"
#include "toolkit/platform/keys.h"

namespace tk {

namespace {

constexpr int kShown = 22;  // rows 2 to 23
constexpr int kSetAsideMark = 0;
constexpr std::string_view kTitle =
    "Select an entry [\x18,\x19,PGUP,PGDN,HOME,END] + press <CR> [<ESC>=";

struct Menu {
  EditState& e;
  std::vector<int> items;  // entry numbers, or the set-aside mark
  int sel = 0, top = 1, bottom = 0;

  int N() const { return static_cast<int>(items.size()); }

  std::string ItemText(int i) const {
    int n = items[i - 1];
    return n == kSetAsideMark ? e.Saved : std::string(HistoryEntry(e.t, n));
  }

  void DrawItem(int i) {
    Toolkit& t = e.t;
    pc::Pc& pc = t.pc;
    pc.GotoXY(1, i - top + 2);
    pc.ClrEol();
    if (i == sel) {
      pc.TextColor(0);
      pc.TextBackground(t.settings.FieldColour);
    }
    std::string label = std::to_string(i) + ":";
    label.resize(5, ' ');
    pc.ConsoleWrite(label);
    WriteGlyphs(t, ItemText(i).substr(0, 75));
    if (i == sel) {
      pc.TextColor(t.settings.PromptColour);
      pc.TextBackground(0);
    }
  }

  void DrawList() {
    for (int i = top; i <= bottom; ++i) DrawItem(i);
    for (int row = bottom - top + 3; row <= 24; ++row) {
      e.t.pc.GotoXY(1, row);
      e.t.pc.ClrEol();
    }
  }

  void Select(int i) {
    int old = sel;
    sel = i;
    DrawItem(old);
    DrawItem(i);
  }

  int ItemWidth(int i) const {
    return 5 + static_cast<int>(std::min<size_t>(ItemText(i).size(), 75));
  }

  void Move(uint8_t scanCode) {
    switch (scanCode) {
      case pc::scan::kHome:
        if (sel == 1) break;
        if (top == 1) {
          Select(1);
        } else {
          top = sel = 1;
          bottom = std::min(N(), kShown);
          DrawList();
        }
        break;
      case pc::scan::kEnd:
        if (sel == N()) break;
        if (bottom == N()) {
          Select(N());
        } else {
          bottom = sel = N();
          top = N() <= kShown ? 1 : N() - kShown + 1;
          DrawList();
        }
        break;
      case pc::scan::kUp:
        if (sel <= 1) break;
        if (sel > top) {
          Select(sel - 1);
        } else {
          --sel, --top, --bottom;
          DrawList();
        }
        break;
      case pc::scan::kDown:
        if (sel >= N()) break;
        if (sel < bottom) {
          Select(sel + 1);
        } else {
          ++sel, ++top, ++bottom;
          DrawList();
        }
        break;
      case pc::scan::kPgUp:
        if (sel == 1) break;
        if (top == 1) {
          Select(1);
        } else if (top <= kShown) {
          if (sel > kShown) sel = top;
          top = 1;
          bottom = std::min(N(), kShown);
          DrawList();
        } else {
          sel = top;
          top -= kShown - 1;
          bottom -= kShown - 1;
          DrawList();
        }
        break;
      case pc::scan::kPgDn:
        if (sel == N()) break;
        if (bottom == N()) {
          Select(N());
        } else {
          if (N() - bottom < kShown) {
            bottom = N();
            top = N() - kShown + 1;
          } else {
            bottom += kShown - 1;
            top += kShown - 1;
          }
          if (sel < top) sel = top;
          DrawList();
        }
        break;
      default:
        break;
    }
  }
};

// Saves screen memory into a buffer taken from the heap and proves that the
// memory is where the field is drawn; the screen pointer, or null.
uint8_t* SaveScreen(EditState& e, uint8_t*& buffer) {
  Toolkit& t = e.t;
  pc::Pc& pc = t.pc;
  buffer = static_cast<uint8_t*>(pc.heap.Alloc(pc::kScreenBytes));
  if (!buffer) return nullptr;
  uint8_t* screen = pc.Segment(t.settings.NormalCursor == 0x0607 ? 0xB800 : 0xB000);
  std::memcpy(buffer, screen, pc::kScreenBytes);
  const size_t cell =
      static_cast<size_t>(((e.StartRow - 1) * pc::kColumns + e.StartColumn - 1) * 2);
  pc.GotoXY(e.StartColumn, e.StartRow);
  pc.ConsoleWrite(std::string_view("\0", 1));
  bool ok = screen[cell] == 0;
  if (ok) {
    pc.GotoXY(e.StartColumn, e.StartRow);
    pc.ConsoleWrite("\xFF");
    ok = screen[cell] == 0xFF;
  }
  if (!ok) {
    pc.GotoXY(e.StartColumn, e.StartRow);
    WriteGlyphs(t, e.Text.empty() ? std::string(" ") : e.Text.substr(0, 1));
    e.PlaceCursor();
    return nullptr;
  }
  return screen;
}

}  // namespace

void HistoryMenu(EditState& e) {
  Toolkit& t = e.t;
  pc::Pc& pc = t.pc;
  const pc::Heap::Mark mark = pc.heap.TakeMark();
  uint8_t* buffer = nullptr;
  uint8_t* screen = t.settings.DirectScreen ? SaveScreen(e, buffer) : nullptr;
  if (!screen) {
    pc.heap.Release(mark);
    Beep(t);
    return;
  }
  auto restore = [&] {
    std::memcpy(screen, buffer, pc::kScreenBytes);
    pc.screenDirty = true;
  };
  pc.TextColor(t.settings.PromptColour);
  pc.TextBackground(0);
  pc.ClrScr();

  Menu m{e, {}};
  const uint16_t r = t.History.RecallIndex;
  const int count = HistoryCount(t);
  t.History.RecallIndex = 0;
  std::string a(kMarker);
  do {
    NextEntry(e, a);
    const bool setAside = t.History.RecallIndex > count;
    if (e.Saved.empty() && setAside) e.Saved = a;
    if (!a.empty()) {
      m.items.push_back(setAside ? kSetAsideMark : t.History.RecallIndex);
      if (t.History.RecallIndex == r) m.sel = m.N();
    }
  } while (!a.empty() && m.N() <= kHistoryMax);

  if (m.N() == 0) {
    t.History.RecallIndex = r;
    restore();
    pc.TextColor(0);
    pc.TextBackground(t.settings.FieldColour);
    e.PlaceCursor();
    Beep(t);
    pc.heap.Release(mark);
    return;
  }
  if (m.sel == 0) m.sel = m.N();
  m.bottom = std::min(m.sel + kShown - 1, m.N());
  m.top = m.bottom <= kShown ? 1 : m.bottom - kShown + 1;

  HideCursor(t);
  pc.GotoXY(1, 1);
  const bool leaves = e.EscapeFlag != 0;
  pc.ConsoleWrite(std::string(kTitle) + (leaves ? "back to DOS]" : "quit]"));
  const int titleEnd = leaves ? 73 : 66;
  m.DrawList();
  const bool mouse = t.settings.MousePresent;
  if (mouse) {
    SetMouseWindow(t, 1, 80, 1, 25);
    MoveMouse(t, 1, m.sel - m.top + 2);
  }

  for (;;) {
    uint8_t key;
    if (mouse) {
      t.settings.ClicksAsKeys = true;
      ShowMouse(t);
      key = NextKey(t);
      HideMouse(t);
      t.settings.ClicksAsKeys = false;
    } else {
      key = NextKey(t);
    }
    int scan = -1;  // a scan code given by a click on the title
    if (key == kClickKey && t.MouseEvent.Right) {
      key = 27;
    } else if (key == kClickKey && t.MouseEvent.Left) {
      const int row = t.MouseEvent.Row, col = t.MouseEvent.Column;
      key = 0xFF;  // nothing
      if (row == 1) {
        if (col == 18)
          key = 0, scan = pc::scan::kUp;
        else if (col == 20)
          key = 0, scan = pc::scan::kDown;
        else if (col >= 22 && col <= 25)
          key = 0, scan = pc::scan::kPgUp;
        else if (col >= 27 && col <= 30)
          key = 0, scan = pc::scan::kPgDn;
        else if (col >= 32 && col <= 35)
          key = 0, scan = pc::scan::kHome;
        else if (col >= 37 && col <= 39)
          key = 0, scan = pc::scan::kEnd;
        else if (col >= 50 && col <= 53)
          key = 13;
        else if (col >= 55 && col <= titleEnd)
          key = 27;
      } else if (row > m.bottom - m.top + 2) {
        key = 0, scan = pc::scan::kPgDn;
      } else if (row >= 2) {
        const int i = row - 2 + m.top;
        if (col <= m.ItemWidth(i)) {
          m.Select(i);
          key = 13;
        }
      }
    } else if (key == kClickKey) {
      key = 0xFF;  // Ctrl+G: nothing
    }
    if (key == 27) {
      if (e.EscapeFlag != 0) {
        pc.ClrScr();
        if (t.settings.LeaveProgram) t.settings.LeaveProgram(t);
        pc.EndProgram(0);
      }
      e.EscapeFlag = 1;
      key = 13;
    }
    if (key == 13) break;
    if (key != 0) continue;
    if (scan < 0) scan = NextKey(t);
    m.Move(static_cast<uint8_t>(scan));
  }

  restore();
  const int n = m.items[m.sel - 1];
  if (n == kSetAsideMark) {
    t.History.RecallIndex = static_cast<uint16_t>(count + 1);
    e.Text = e.Saved;
  } else {
    t.History.RecallIndex = static_cast<uint16_t>(n);
    e.Text = std::string(HistoryEntry(t, n));
  }
  pc.TextColor(0);
  pc.TextBackground(t.settings.FieldColour);
  e.ShowText();
  e.ApplyCursorShape();
  pc.heap.Release(mark);
}

}  // namespace tk

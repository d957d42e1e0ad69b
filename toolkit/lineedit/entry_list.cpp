// The list's drawing, its keys and clicks, and the work it lets run between
// keys.
#include "toolkit/lineedit/entry_list.h"

#include <algorithm>
#include <string>

#include "toolkit/input.h"
#include "toolkit/output.h"
#include "toolkit/platform/keys.h"

namespace tk {

namespace {

constexpr int kShown = 22;  // rows 2 to 23
constexpr std::string_view kTitle =
    "Select an entry [\x18,\x19,PGUP,PGDN,HOME,END] + press <CR> [<ESC>=";

// Keeps the list's window: entries top to bottom fill rows from 2 down, and sel is the highlighted
// one, which each move keeps inside the window.
class List {
 public:
  List(Toolkit& t, EntryList& l) : t_(t), l_(l) {}

  // bottom below top means nothing is shown, as for an empty list.
  int sel = 0, top = 1, bottom = 0;

  int N() const { return l_.Count; }

  // The number, a colon and spaces: five cells, or what the largest number needs.
  int LabelWidth() const {
    // Example: 9 entries give 1 + 2 = 3, so 5 is used; 1,000 entries give 4 + 2 = 6.
    return std::max<int>(5, static_cast<int>(std::to_string(N()).size()) + 2);
  }

  std::string Shown(int i) const {
    std::string s = l_.Text(i);
    // The label and the text must share one row, so a longer line is cut, not wrapped.
    s.resize(std::min<size_t>(s.size(), pc::kColumns - LabelWidth()));
    return s;
  }

  int ItemWidth(int i) const { return LabelWidth() + static_cast<int>(Shown(i).size()); }

  void DrawItem(int i) {
    pc::Pc& pc = t_.pc;
    // Entry i sits on row i - top + 2, so entry top is on row 2.
    pc.GotoXY(1, i - top + 2);
    pc.ClrEol();
    if (i == sel) {
      pc.TextColor(0);
      pc.TextBackground(t_.settings.FieldColour);
    }
    std::string label = std::to_string(i) + ":";
    label.resize(static_cast<size_t>(LabelWidth()), ' ');
    pc.ConsoleWrite(label);
    WriteGlyphs(t_, Shown(i));
    if (i == sel) {
      pc.TextColor(t_.settings.PromptColour);
      pc.TextBackground(0);
    }
    // Records the label width used, so Grown can tell when a rising count has widened the numbers.
    drawnWidth_ = LabelWidth();
  }

  void DrawList() {
    for (int i = top; i <= bottom; ++i) DrawItem(i);
    // Clears the rows from the one after the last item through row 24, so a shorter window leaves
    // no stale lines.
    for (int row = bottom - top + 3; row <= 24; ++row) {
      t_.pc.GotoXY(1, row);
      t_.pc.ClrEol();
    }
  }

  void Select(int i) {
    int old = sel;
    sel = i;
    // The old entry is redrawn after sel changes, so it loses its highlight; only two rows are
    // repainted.
    DrawItem(old);
    DrawItem(i);
  }

  // Entries that arrived while the list was shown: the free rows take them,
  // and a wider number redraws the whole list.
  void Grown() {
    // Example: with top 1 and a count that grows from 10 to 30, last is 22 and entries 11 to 22
    // are drawn.
    const int last = std::min(N(), top + kShown - 1);
    if (LabelWidth() != drawnWidth_) {
      bottom = last;
      DrawList();
      return;
    }
    while (bottom < last) DrawItem(++bottom);
  }

  void Move(uint8_t scanCode) {
    switch (scanCode) {
      case pc::scan::kHome:
        if (sel == 1) break;
        // Already on the first page, only the highlight moves; otherwise the first page is drawn
        // with entry 1 highlighted.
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
          // Example: 40 entries give top 19 and bottom 40.
          top = N() <= kShown ? 1 : N() - kShown + 1;
          DrawList();
        }
        break;
      case pc::scan::kUp:
        if (sel <= 1) break;
        if (sel > top) {
          Select(sel - 1);
        } else {
          // At the window's top edge, Up scrolls one row instead of moving the highlight.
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
          // The old top becomes the new bottom and stays selected. Example: top 30, bottom 51
          // becomes 9 to 30, sel 30.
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
          // With less than a page left, the last page is shown; otherwise the old bottom becomes
          // the new top. Example: bottom 22 of 100 gives 22 to 43.
          if (N() - bottom < kShown) {
            bottom = N();
            top = N() - kShown + 1;
          } else {
            bottom += kShown - 1;
            top += kShown - 1;
          }
          // A selection above the new window is pulled down to its first row.
          if (sel < top) sel = top;
          DrawList();
        }
        break;
      default:
        break;
    }
  }

 private:
  Toolkit& t_;
  EntryList& l_;
  int drawnWidth_ = 0;
};

// Whether a key or a click waits, so that the work gives way to it.
bool InputWaits(Toolkit& t) {
  // Keys pushed back into the toolkit's queue count as waiting too, so they also interrupt the
  // work.
  return !t.PendingKeys.empty() || t.pc.KeyAvailable();
}

}  // namespace

bool SelectEntry(Toolkit& t, EntryList& l) {
  pc::Pc& pc = t.pc;
  List m(t, l);
  pc.TextColor(t.settings.PromptColour);
  pc.TextBackground(0);
  pc.ClrScr();
  // Clamped to 1 through Count; an empty list gets sel 1 with bottom 0, so nothing is drawn.
  m.sel = std::clamp(l.Selected, 1, std::max(l.Count, 1));
  // Puts sel on the first row when enough entries follow. Example: Selected 5 of 80 gives top 5,
  // bottom 26; Selected 30 of 40 gives top 19, bottom 40.
  m.bottom = std::min(m.sel + kShown - 1, m.N());
  m.top = m.bottom <= kShown ? 1 : m.bottom - kShown + 1;

  HideCursor(t);
  pc.GotoXY(1, 1);
  pc.ConsoleWrite(std::string(kTitle) + std::string(l.EscapeWord));
  // The column of the title's last character; clicks from column 55 through it act as Esc.
  const int titleEnd = static_cast<int>(kTitle.size() + l.EscapeWord.size());
  m.DrawList();
  const bool mouse = t.settings.MousePresent;
  if (mouse) {
    SetMouseWindow(t, 1, 80, 1, 25);
    MoveMouse(t, 1, m.sel - m.top + 2);
  }
  // With no Work function the list is complete from the start, and keys are read at once.
  bool working = static_cast<bool>(l.Work);

  for (;;) {
    uint8_t key = 0;
    bool clicked = false;
    if (mouse) {
      // Clicks arrive as kClickKey, and the pointer shows, only while the list waits for input.
      t.settings.ClicksAsKeys = true;
      ShowMouse(t);
    }
    // Work goes on until a key or a press waits; then, or when there is no
    // more, the key is read.
    while (working && !InputWaits(t)) {
      // A press taken here ends the work loop and is handled as a click without reading a key.
      if (mouse && TakeMousePress(t)) {
        clicked = true;
        break;
      }
      working = l.Work();
      // After each work step, entries it added are drawn in the free rows.
      m.Grown();
    }
    key = clicked ? kClickKey : NextKey(t);
    if (mouse) {
      HideMouse(t);
      t.settings.ClicksAsKeys = false;
    }
    int scan = -1;  // a scan code given by a click on the title
    if (key == kClickKey && t.MouseEvent.Right) {
      key = 27;
    } else if (key == kClickKey && t.MouseEvent.Left) {
      const int row = t.MouseEvent.Row, col = t.MouseEvent.Column;
      key = 0xFF;  // nothing
      if (row == 1) {
        // Columns match where the key names lie in the title; key 0 with a scan code acts like
        // that extended key.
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
        // A click below the last shown item pages down.
        key = 0, scan = pc::scan::kPgDn;
      } else if (row >= 2) {
        const int i = row - 2 + m.top;
        // Only a click on the number or the text picks the entry; a click to its right leaves key
        // 0xFF, which is ignored.
        if (col <= m.ItemWidth(i)) {
          m.Select(i);
          key = 13;
        }
      }
    } else if (key == kClickKey) {
      key = 0xFF;  // Ctrl+G: nothing
    }
    if (key == 27 && working) {
      // The first Esc stops the work; the entries found so far stay listed.
      working = false;
      l.Stopped = true;
      continue;
    }
    // Esc also stores the highlighted entry, so the caller always gets the last highlight.
    if (key == 27 || key == 13) {
      l.Selected = m.sel;
      return key == 13;
    }
    // Any key other than Enter, Esc or an extended key is ignored.
    if (key != 0) continue;
    // Key 0 starts an extended key; unless a click gave a scan code, the next key read is that
    // code.
    if (scan < 0) scan = NextKey(t);
    m.Move(static_cast<uint8_t>(scan));
  }
}

}  // namespace tk

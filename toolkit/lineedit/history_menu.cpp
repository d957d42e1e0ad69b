/*
 * Shows the history lines on offer to a field as a full-screen EntryList and puts the chosen line
 * into the field. It first saves the text screen memory, after proving that console writes land in
 * it, and copies it back afterwards. The save buffer comes from the heap under a mark that is
 * released on each return. The list is built by walking NextEntry from before the first entry, so
 * its order matches F9's numbering, with the set-aside line last.
 */
#include "toolkit/lineedit/history_menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/lineedit/entry_list.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/lineedit/history_recall.h"
#include "toolkit/output.h"

namespace tk {

namespace {

// Entry numbers start at 1, so 0 is free to stand for the set-aside line.
constexpr int kSetAsideMark = 0;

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
  // NUL and then 0xFF are written through the console and each must show up in that cell; this
  // proves the console draws into this memory, so copying it back restores what is seen.
  pc.ConsoleWrite(std::string_view("\0", 1));
  bool ok = screen[cell] == 0;
  if (ok) {
    pc.GotoXY(e.StartColumn, e.StartRow);
    pc.ConsoleWrite("\xFF");
    ok = screen[cell] == 0xFF;
  }
  if (!ok) {
    pc.GotoXY(e.StartColumn, e.StartRow);
    // On failure the probe byte is covered with the field's first character, or a space when the
    // field is empty.
    WriteGlyphs(t, e.Text.empty() ? std::string(" ") : e.Text.substr(0, 1));
    e.PlaceCursor();
    return nullptr;
  }
  // The probe bytes stay on screen, but the buffer holds the screen as it was before them.
  return screen;
}

}  // namespace

void HistoryMenu(EditState& e) {
  Toolkit& t = e.t;
  pc::Pc& pc = t.pc;
  // Releasing this mark frees the screen buffer on each return below.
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
  std::vector<int> items;  // entry numbers, or the set-aside mark
  int sel = 0;
  const uint16_t r = t.History.RecallIndex;
  const int count = HistoryCount(t);
  // Starting from 0 with the marker text, NextEntry yields each entry on offer from oldest to
  // newest, then the set-aside line, then an empty line.
  t.History.RecallIndex = 0;
  std::string a(kMarker);
  do {
    NextEntry(e, a);
    const bool setAside = t.History.RecallIndex > count;
    // NextEntry clears Saved when it hands the line over; putting it back lets the list show the
    // line and a pick restore it.
    if (e.Saved.empty() && setAside) e.Saved = a;
    if (!a.empty()) {
      items.push_back(setAside ? kSetAsideMark : t.History.RecallIndex);
      if (t.History.RecallIndex == r) sel = static_cast<int>(items.size());
    }
  } while (!a.empty() && items.size() <= kHistoryMax);

  if (items.empty()) {
    t.History.RecallIndex = r;
    restore();
    pc.TextColor(0);
    pc.TextBackground(t.settings.FieldColour);
    e.PlaceCursor();
    Beep(t);
    pc.heap.Release(mark);
    return;
  }
  auto text = [&](int i) {
    const int n = items[static_cast<size_t>(i) - 1];
    return n == kSetAsideMark ? e.Saved : std::string(HistoryEntry(t, n));
  };
  EntryList list;
  list.Count = static_cast<int>(items.size());
  list.Text = text;
  // When the entry at the old recall position is not listed, the last item is highlighted: the
  // set-aside line, or else the newest entry.
  list.Selected = sel == 0 ? list.Count : sel;
  list.EscapeWord = e.EscapeFlag != 0 ? "back to DOS]" : "quit]";
  if (!SelectEntry(t, list)) {
    if (e.EscapeFlag != 0) {
      pc.ClrScr();
      if (t.settings.LeaveProgram) t.settings.LeaveProgram(t);
      // A second Esc leaves the program and does not return.
      pc.EndProgram(0);
    }
    e.EscapeFlag = 1;  // the field's call ends with an empty result
  }

  restore();
  // Even after Esc, the highlighted line becomes the field's text.
  const int n = items[static_cast<size_t>(list.Selected) - 1];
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

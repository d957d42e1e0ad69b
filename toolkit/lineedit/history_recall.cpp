/*
 * Moves a field's text through the history for the arrow, page and function keys. The recall index
 * in the shared history state names the entry last shown, and count + 1 means none. Saved holds
 * the typed line that was set aside when recall began; it comes back after the newest entry and is
 * then used up. PreviousEntry and NextEntry pass over entries not on offer and entries equal to
 * the current text. The menu, the prefix search and the number lookup all walk NextEntry from
 * index 0 with the marker text, so all three see the same order.
 */
#include "toolkit/lineedit/history_recall.h"

#include <algorithm>

#include "toolkit/lineedit/history_image.h"
#include "toolkit/lineedit/history_menu.h"
#include "toolkit/output.h"
#include "toolkit/platform/keys.h"

namespace tk {

namespace {

int Count(const EditState& e) {
  return HistoryCount(e.t);
}

uint16_t& Recall(EditState& e) {
  return e.t.History.RecallIndex;
}

}  // namespace

bool EntryOnOffer(const EditState& e, int i) {
  if (HistoryEntryKind(e.t, i) != e.kind) return false;
  std::string_view s = HistoryEntry(e.t, i);
  // A line longer than the field can hold is not offered.
  if (static_cast<int>(s.size()) > e.max) return false;
  // For Printable prompts with delimiters set, a line holding any of them is held back.
  if (e.kind == InputKind::Printable && !e.t.settings.Delimiters.empty() &&
      s.find_first_of(e.t.settings.Delimiters) != std::string_view::npos)
    return false;
  return true;
}

void SetAside(EditState& e) {
  // Acts only when not yet recalling and nothing is set aside; an empty line sets nothing aside,
  // since an empty Saved means none.
  if (e.Saved.empty() && Recall(e) > Count(e)) e.Saved = e.Text;
}

bool PreviousEntry(EditState& e, std::string& s) {
  // With an empty s, the set-aside line comes back first and recall points past the newest entry.
  if (!e.Saved.empty() && s.empty()) {
    s = e.Saved;
    Recall(e) = static_cast<uint16_t>(Count(e) + 1);
    e.Saved.clear();
    return true;
  }
  for (int i = Recall(e) - 1; i >= 1; --i)
    if (EntryOnOffer(e, i) && HistoryEntry(e.t, i) != s) {
      s = HistoryEntry(e.t, i);
      Recall(e) = static_cast<uint16_t>(i);
      return true;
    }
  return false;
}

void NextEntry(EditState& e, std::string& s) {
  const int count = Count(e);
  for (int i = Recall(e) + 1; i <= count; ++i)
    if (EntryOnOffer(e, i) && HistoryEntry(e.t, i) != s) {
      s = HistoryEntry(e.t, i);
      Recall(e) = static_cast<uint16_t>(i);
      return;
    }
  Recall(e) = static_cast<uint16_t>(count + 1);
  // Past the newest entry, the set-aside line comes once and then an empty line; it is not handed
  // back when s is empty or already equal to it.
  if (!e.Saved.empty() && e.Saved != s && !s.empty()) {
    s = e.Saved;
    e.Saved.clear();
  } else {
    s.clear();
  }
}

bool FindByPrefix(EditState& e, int limit, std::string& a) {
  a = kMarker;
  // Cursor counts from 1, so the prefix is the text before the cursor. Example: "dir /w" with the
  // cursor at 4 matches lines starting "dir".
  const size_t k = static_cast<size_t>(e.Cursor - 1);
  const std::string prefix = e.Text.substr(0, k);
  while (Recall(e) < limit) {
    NextEntry(e, a);
    if (e.Saved.empty() && Recall(e) > Count(e)) e.Saved = a;  // the set-aside line is kept
    // The field's own text never counts as a match, so repeated F8 moves on.
    if (a.substr(0, k) == prefix && a != e.Text) return true;
    if (a.empty()) break;
  }
  return false;
}

void HistoryByNumber(EditState& e) {
  Toolkit& t = e.t;
  pc::Pc& pc = t.pc;
  // The field's column plus the 14-cell prompt must leave room for the two digits, or the key only
  // beeps.
  if (e.StartColumn + 14 > 77) {  // the prompt and a two-digit field would not fit
    Beep(t);
    return;
  }
  pc.GotoXY(e.StartColumn, e.StartRow);
  pc.TextColor(t.settings.PromptColour);
  pc.TextBackground(0);
  WriteText(t, " Line number: ");
  // While the lock is raised, the nested prompt's Alt+F7 only beeps, and a full store keeps its
  // oldest entries.
  ++t.settings.HistoryLock;
  const bool none = Recall(e) > Count(e);
  const uint16_t kept = Recall(e);
  const std::string s = EditLine(t, "", 2, InputKind::Digits, true, e.EscapeFlag);
  e.ApplyCursorShape();
  // With no recall before, count + 1 is taken afresh, since the nested prompt may have stored a
  // line and changed the count.
  Recall(e) = none ? static_cast<uint16_t>(Count(e) + 1) : kept;
  --t.settings.HistoryLock;
  pc.GotoXY(e.StartColumn, e.StartRow);
  pc.ClrEol();
  pc.TextColor(0);
  pc.TextBackground(t.settings.FieldColour);
  int n = 0;
  // Example: "12" gives 12. An empty answer or "0" only redraws the field.
  for (char c : s) n = n * 10 + (c - '0');
  if (n > 0) {
    std::string a(kMarker);
    Recall(e) = 0;
    // Takes n steps in the F7 list's order, so number n picks that list's entry n. One past the
    // last offer gives the set-aside line; beyond that the text is empty.
    while (n > 0 && !a.empty()) {
      NextEntry(e, a);
      --n;
      if (e.Saved.empty() && Recall(e) > Count(e)) e.Saved = a;
    }
    e.Text = a;
    e.ShowText();
  } else {
    e.Redraw();
    e.PlaceCursor();
  }
}

bool HistoryKey(EditState& e, uint8_t scanCode) {
  Toolkit& t = e.t;
  switch (scanCode) {
    case pc::scan::kUp:
      SetAside(e);
      // With nothing older on offer, Up leaves the text as it is.
      if (PreviousEntry(e, e.Text)) e.ShowText();
      return true;
    case pc::scan::kDown:
      SetAside(e);
      // Down always replaces the text; past the newest entry it gives the set-aside line, then an
      // empty line.
      NextEntry(e, e.Text);
      e.ShowText();
      return true;
    case pc::scan::kPgUp: {
      SetAside(e);
      std::string a(kMarker);
      Recall(e) = 0;
      NextEntry(e, a);
      // Past the end with no offer, a holds the set-aside line that NextEntry took from Saved; it
      // is put back and the text stays.
      if (Recall(e) <= Count(e)) {
        e.Text = a;
        e.ShowText();
      } else if (e.Saved.empty()) {
        e.Saved = a;
      }
      return true;
    }
    case pc::scan::kPgDn: {
      SetAside(e);
      const std::string before = e.Text;
      // A non-empty marker keeps PreviousEntry from handing back the set-aside line, so the scan
      // from count + 1 finds the newest entry on offer.
      e.Text = before.empty() ? "\x07" : "\x07\x07";
      Recall(e) = static_cast<uint16_t>(Count(e) + 1);
      if (PreviousEntry(e, e.Text))
        e.ShowText();
      else
        e.Text = before;  // nothing on offer: the line stays as it was
      return true;
    }
    case pc::scan::kF5:
      HistoryAdd(t, e.Text, e.kind);
      e.ResetRecall();
      return true;
    case pc::scan::kF7:
      SetAside(e);
      // F9 opens a nested EditLine and is refused one level sooner than F7.
      if (t.History.EditDepth <= kMaxEditDepth)
        HistoryMenu(e);
      else
        Beep(t);
      return true;
    case pc::scan::kF8: {
      SetAside(e);
      const int r = Recall(e);
      std::string a;
      // Searches from the recall position to the end, then from the start up to the old position.
      bool found = FindByPrefix(e, Count(e) + 1, a);
      if (!found) {
        Recall(e) = 0;
        found = FindByPrefix(e, r, a);
      }
      if (found) {
        const int kept = e.Cursor;
        e.Text = a;
        e.ShowText();
        // The cursor keeps its column, so repeated F8 searches for the same prefix.
        e.Cursor = std::min(kept, e.Length() + 1);
        e.PlaceCursor();
      }
      return true;
    }
    case pc::scan::kF9:
      SetAside(e);
      if (t.History.EditDepth < kMaxEditDepth)
        HistoryByNumber(e);
      else
        Beep(t);
      return true;
    case pc::scan::kAltF7:
      if (t.settings.HistoryLock != 0) {
        Beep(t);
      } else if (Count(e) > 0) {
        HistoryClear(t);
        e.ResetRecall();
      }
      return true;
    default:
      // Not a history key: the caller handles it.
      return false;
  }
}

}  // namespace tk

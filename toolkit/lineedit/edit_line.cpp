// The line editor in the manner of the DOS command line: overwrite and insert,
// a template the function keys copy from, word moves, the mouse placing the
// cursor, and the history keys.
#include "toolkit/lineedit/edit_line.h"

#include <algorithm>

#include "toolkit/input.h"
#include "toolkit/lineedit/edit_state.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/lineedit/history_recall.h"
#include "toolkit/output.h"
#include "toolkit/platform/keys.h"

namespace tk {

namespace {

// Longest template PutTemplate lets grow by appending past its end.
constexpr size_t kTemplateMax = 80;

bool UpperCased(InputKind k) {
  return k != InputKind::AnyByte;
}

bool Accepts(const Toolkit& t, InputKind k, uint8_t c) {
  switch (k) {
    case InputKind::Printable:
      return c >= 0x20 && t.settings.Delimiters.find(static_cast<char>(c)) == std::string::npos;
    case InputKind::AnswerARD:
      return c == 'A' || c == 'R' || c == 'D';
    case InputKind::AnyByte:
      // 7 is the click key, 10 the cancel byte and 26 what F6 enters, so F6 beeps in this kind.
      return c != 7 && c != 10 && c != 26;
    case InputKind::AnswerYN:
      return c == 'Y' || c == 'N';
    case InputKind::Digits:
      return c >= '0' && c <= '9';
    case InputKind::Search:
      // Search accepts 10, so a typed 10 or a right click cancels the field.
      return c != 7 && !(c == 9 && t.settings.TabRejected);
    case InputKind::Letters:
      return c >= 'A' && c <= 'Z';
    case InputKind::AnswerJN:
      return c == 'J' || c == 'N';
  }
  return false;
}

bool AnswerKind(InputKind k) {
  return k == InputKind::AnswerARD || k == InputKind::AnswerYN || k == InputKind::AnswerJN;
}

// The kinds in which an extended key with no function enters byte 0.
bool EntersZero(InputKind k) {
  return k == InputKind::AnyByte || k == InputKind::Search;
}

// The byte at 1-based position pos of Template becomes b. Past its end the
// template grows; should it lie short of pos (F4 shortened it), the gap takes
// the text's bytes there, so the template keeps following the text.
void PutTemplate(EditState& e, int pos, char b) {
  std::string& tp = e.Template;
  if (pos <= static_cast<int>(tp.size())) {
    tp[pos - 1] = b;
    return;
  }
  // Template "ab", text "abcde", pos 5, b 'x': the gap takes "cd" and the template becomes
  // "abcdx".
  while (static_cast<int>(tp.size()) < pos - 1)
    tp.push_back(tp.size() < e.Text.size() ? e.Text[tp.size()] : ' ');
  if (tp.size() < kTemplateMax) tp.push_back(b);
}

// The key of one pass: with a mouse, the pointer is confined to the text and
// the cell after it, and a right click counts as Esc (byte 10 in kind Search).
uint8_t ReadEditKey(EditState& e) {
  Toolkit& t = e.t;
  uint8_t k;
  if (!t.settings.MousePresent) {
    k = NextKey(t);
  } else {
    // The cell just past the text, so the pointer can sit where the next byte goes.
    const int last = e.StartColumn + e.Length();
    // A pointer left outside the text, or on another row, goes back to the field's start.
    if (e.pointerRow != e.StartRow || e.pointerColumn < e.StartColumn || e.pointerColumn > last) {
      e.pointerColumn = e.StartColumn;
      e.pointerRow = e.StartRow;
    }
    SetMouseWindow(t, e.StartColumn, std::min(last, pc::kColumns), e.StartRow, e.StartRow);
    t.settings.ClicksAsKeys = true;
    MoveMouse(t, e.pointerColumn, e.pointerRow);
    ShowMouse(t);
    k = NextKey(t);
    // The pointer's place is kept for the next pass, so it reappears where the user left it.
    MousePosition(t, e.pointerColumn, e.pointerRow);
    HideMouse(t);
    t.settings.ClicksAsKeys = false;
  }
  if (UpperCased(e.kind)) k = UpCase(k);
  // A right click is Esc, but cancel in Search, where Esc is an ordinary byte.
  if (k == kClickKey && t.MouseEvent.Right) k = e.kind == InputKind::Search ? 10 : 27;
  return k;
}

// The target of a pending F2 (copy up to) or F4 (delete up to).
void PendingTarget(EditState& e, uint8_t k) {
  if (k == 0) NextKey(e.t);  // an extended key as target: its scan code is dropped
  const std::string& tp = e.Template;
  int n = 0;
  if (static_cast<int>(tp.size()) > e.Cursor) {
    // The search starts one byte past the cursor, so the byte under it is never the target.
    // Template "hello world", Cursor 1, k 'o' gives p 4 and n 4.
    size_t p = tp.find(static_cast<char>(k), static_cast<size_t>(e.Cursor));
    if (p != std::string::npos) n = static_cast<int>(p) - e.Cursor + 1;
  }
  if (e.pending == pc::scan::kF2) {
    if (n > 0) {
      // With n 4 the cursor goes to 5; text shorter than that becomes "hell" taken from the
      // template, cut to max.
      e.Cursor += n;
      if (e.Cursor > e.Length() + 1) {
        e.ResetRecall();
        e.Text = tp.substr(0, std::min<size_t>(e.Cursor - 1, static_cast<size_t>(e.max)));
        e.Cursor = std::min(e.Cursor, e.Length() + 1);
        e.Redraw();
      }
    }
  } else if (n > 0) {
    // F4 with n 4 turns "hello world" into "o world"; the text loses those bytes only when they
    // all lie inside it.
    e.Template.erase(static_cast<size_t>(e.Cursor - 1), static_cast<size_t>(n));
    if (e.Cursor + n <= e.Length()) {
      e.ResetRecall();
      e.Text.erase(static_cast<size_t>(e.Cursor - 1), static_cast<size_t>(n));
      e.Redraw();
    }
  }
  e.pending = 0;
}

void WriteRestAndSpace(EditState& e) {
  e.PlaceCursor();
  WriteGlyphs(e.t, e.Text.substr(static_cast<size_t>(e.Cursor - 1)));
  // The space wipes the cell the shortened text no longer covers.
  if (e.Length() < e.max) e.t.pc.ConsoleWrite(" ");
  e.PlaceCursor();
}

// A byte typed (or given by F6 or an extended key without a function).
// Returns true when it was the cancel byte 10.
bool EnterByte(EditState& e, uint8_t b, bool fromExtended) {
  Toolkit& t = e.t;
  // An extended byte passes only for kinds that take byte 0; any other byte goes through Accepts.
  const bool ok = fromExtended ? EntersZero(e.kind) : Accepts(t, e.kind, b);
  if (!ok) {
    Beep(t);
    return false;
  }
  // The cancel byte changes nothing; EditLine clears the field and returns empty.
  if (b == 10) return true;
  const char c = static_cast<char>(b);
  const size_t at = static_cast<size_t>(e.Cursor - 1);
  if (e.InsertMode) {
    if (e.Length() >= e.max) {
      Beep(t);
      return false;
    }
    e.ResetRecall();
    e.Text.insert(at, 1, c);
    e.PlaceCursor();
    WriteGlyphs(t, e.Text.substr(at));
    // The template is kept at most max long by dropping its last byte before the insert.
    if (static_cast<int>(e.Template.size()) >= e.max && !e.Template.empty()) e.Template.pop_back();
    e.Template.insert(std::min(at, e.Template.size()), 1, c);
    ++e.Cursor;
  } else if (e.Cursor > e.Length()) {
    if (e.Length() >= e.max) {
      Beep(t);
      return false;
    }
    e.ResetRecall();
    PutTemplate(e, e.Cursor, c);
    e.Text.push_back(c);
    e.PlaceCursor();
    WriteGlyphs(t, std::string_view(&c, 1));
    ++e.Cursor;
  } else {
    // Typing over a byte with the same byte only moves the cursor and leaves the recall place
    // alone.
    if (e.Cursor > static_cast<int>(e.Template.size()) || e.Text[at] != c) {
      PutTemplate(e, e.Cursor, c);
      e.ResetRecall();
      e.PlaceCursor();
      WriteGlyphs(t, std::string_view(&c, 1));
      e.Text[at] = c;
    }
    ++e.Cursor;
  }
  return false;
}

// An extended key; returns true when the cancel byte was entered.
bool ExtendedKey(EditState& e, uint8_t sc) {
  using namespace pc::scan;
  std::string& tx = e.Text;
  std::string& tp = e.Template;
  switch (sc) {
    case kF1:
    case kRight:
      if (e.Cursor <= e.Length()) {
        ++e.Cursor;
      } else if (e.Cursor <= static_cast<int>(tp.size()) && e.Length() < e.max) {
        e.ResetRecall();
        tx.push_back(tp[e.Cursor - 1]);
        e.PlaceCursor();
        WriteGlyphs(e.t, tx.substr(tx.size() - 1));
        ++e.Cursor;
      }
      return false;
    case kF2:
    case kF4:
      e.pending = sc;
      return false;
    case kF3:
      if (tp.size() > tx.size()) {
        e.ResetRecall();
        // F3 copies the whole template, cut to max; the cursor goes to the end either way.
        tx = tp.substr(0, static_cast<size_t>(e.max));
        e.ShowText();
      }
      e.Cursor = e.Length() + 1;
      return false;
    case kF6:
      // F6 goes through Accepts like a typed byte, so kinds that refuse 26 beep.
      return EnterByte(e, 26, false);
    case kHome:
      e.Cursor = 1;
      return false;
    case kLeft:
      if (e.Cursor > 1) --e.Cursor;
      return false;
    case kEnd:
      e.Cursor = e.Length() + 1;
      return false;
    case kIns:
      e.InsertMode = !e.InsertMode;
      e.ApplyCursorShape();
      return false;
    case kDel:
      if (e.Cursor <= e.Length()) {
        e.ResetRecall();
        tx.erase(static_cast<size_t>(e.Cursor - 1), 1);
        // The template loses the same byte, so F1 and F3 keep matching the text after it.
        if (e.Cursor <= static_cast<int>(tp.size())) tp.erase(static_cast<size_t>(e.Cursor - 1), 1);
        WriteRestAndSpace(e);
      }
      return false;
    case kCtrlLeft: {
      // i is the 1-based position of the byte before the cursor. Text "ab cd", Cursor 6: blanks
      // are skipped back, then "cd", leaving i 3 and Cursor 4.
      int i = e.Cursor - 1;
      while (i >= 1 && static_cast<uint8_t>(tx[i - 1]) <= 0x20) --i;
      while (i >= 1 && static_cast<uint8_t>(tx[i - 1]) > 0x20) --i;
      // Only when nothing was skipped, with the cursor at 1, does the cursor stay at 1.
      e.Cursor = i < e.Cursor - 1 ? i + 1 : 1;
      return false;
    }
    case kCtrlRight: {
      // The move follows the template, not the text. Template "ab cd" from Cursor 1: past "ab" and
      // the blank to 4; a text of "a" then becomes "ab ".
      const int len = static_cast<int>(tp.size());
      if (e.Cursor <= len) {
        ++e.Cursor;
        while (e.Cursor <= len && static_cast<uint8_t>(tp[e.Cursor - 1]) > 0x20) ++e.Cursor;
        while (e.Cursor <= len && static_cast<uint8_t>(tp[e.Cursor - 1]) <= 0x20) ++e.Cursor;
      }
      if (e.Cursor > e.Length() + 1) {
        e.ResetRecall();
        tx = tp.substr(0, std::min<size_t>(e.Cursor - 1, static_cast<size_t>(e.max)));
        e.Cursor = std::min(e.Cursor, e.Length() + 1);
        e.Redraw();
      }
      return false;
    }
    case kCtrlEnd:
      if (e.Cursor <= e.Length()) {
        e.ResetRecall();
        tx.resize(static_cast<size_t>(e.Cursor - 1));
        // The template is cut with the text, so F1 and F3 copy nothing past the cut.
        tp = tx;
        e.ClearTail();
      }
      return false;
    case kCtrlHome:
      if (e.Cursor > 1 && !tx.empty()) {
        const size_t n = static_cast<size_t>(e.Cursor - 1);
        e.ResetRecall();
        tx.erase(0, n);
        tp.erase(0, std::min(n, tp.size()));
        e.Cursor = 1;
        e.Redraw();
      }
      return false;
    default:
      // Keys without an edit function go to the history first.
      if (HistoryKey(e, sc)) return false;
      if (EntersZero(e.kind)) return EnterByte(e, 0, true);
      Beep(e.t);
      return false;
  }
}

// Open editor calls, counted so that number prompts nest only so deep.
struct DepthGuard {
  // The destructor runs on every return, the cancel path too, so the count never drifts.
  explicit DepthGuard(Toolkit& tk) : t(tk) { ++t.History.EditDepth; }
  ~DepthGuard() { --t.History.EditDepth; }
  Toolkit& t;
};

}  // namespace

std::string EditLine(Toolkit& t, std::string_view initial, uint8_t maxLength, InputKind kind,
                     bool stayOnLine, uint8_t& escapeFlag) {
  pc::Pc& pc = t.pc;
  DepthGuard depth(t);
  EditState e(t, kind, escapeFlag);
  // The recall place starts one past the last history entry.
  e.ResetRecall();
  // A change of escapeFlag during the edit ends it with empty text.
  e.escapeAtEntry = escapeFlag;
  e.ApplyCursorShape();
  e.StartColumn = pc.WhereX();
  e.StartRow = pc.WhereY();
  // The field never runs past column 79: StartColumn 70 and maxLength 20 give 9; from column 79 on
  // it is 0.
  e.max = std::max(0, std::min<int>(maxLength, 79 - e.StartColumn));
  pc.ClrEol();
  pc.TextColor(0);
  pc.TextBackground(t.settings.FieldColour);
  e.Text = std::string(initial.substr(0, static_cast<size_t>(e.max)));
  e.ShowText();
  // With no initial text, the previous history entry serves as the template, for F1, F3 and the
  // other template keys.
  if (e.Template.empty() && PreviousEntry(e, e.Template))
    t.History.RecallIndex = static_cast<uint16_t>(HistoryCount(t) + 1);
  e.Saved = e.Template;
  e.pointerColumn = e.StartColumn;
  e.pointerRow = e.StartRow;

  bool done = false;
  while (!done) {
    const uint8_t k = ReadEditKey(e);
    const int before = e.Cursor;
    bool cancel = false;
    // A pending F2 or F4 takes this key as its target, whatever it is.
    if (e.pending != 0) {
      PendingTarget(e, k);
    } else if (k == 8) {
      if (e.Cursor > 1) {
        e.ResetRecall();
        --e.Cursor;
        e.Text.erase(static_cast<size_t>(e.Cursor - 1), 1);
        // At the end of the text the template keeps the byte, for F1 and F3.
        if (e.Cursor <= e.Length() && e.Cursor <= static_cast<int>(e.Template.size()))
          e.Template.erase(static_cast<size_t>(e.Cursor - 1), 1);
        WriteRestAndSpace(e);
      }
    } else if (k == 13) {
      // An answer field needs a byte; Enter on an empty one beeps.
      if (e.Text.empty() && AnswerKind(kind))
        Beep(t);
      else
        done = true;
    } else if (k == kClickKey && t.settings.MousePresent && t.MouseEvent.Left) {
      // StartColumn 10 and a click on column 13 give Cursor 4, clamped to one past the text.
      if (!e.Text.empty())
        e.Cursor = std::clamp(t.MouseEvent.Column - e.StartColumn + 1, 1, e.Length() + 1);
    } else if (k == 27 && kind != InputKind::Search) {
      // The first Esc sets the flag, which ends the edit below when it was 0 on entry; an Esc with
      // the flag already set leaves the program.
      if (escapeFlag == 0) {
        escapeFlag = 1;
      } else {
        pc.TextColor(t.settings.PromptColour);
        pc.TextBackground(0);
        pc.ClrScr();
        if (t.settings.LeaveProgram) t.settings.LeaveProgram(t);
        pc.EndProgram(0);
      }
    } else if (k == 0) {
      // Byte 0 comes before an extended key's scan code, read here.
      cancel = ExtendedKey(e, NextKey(t));
    } else {
      cancel = EnterByte(e, k, false);
    }
    // A cancel clears the field and returns empty; the history gets nothing.
    if (cancel) {
      pc.TextColor(t.settings.PromptColour);
      pc.TextBackground(0);
      pc.GotoXY(e.StartColumn, e.StartRow);
      pc.ClrEol();
      SetCursorShape(t, t.settings.NormalCursor);
      return {};
    }
    if (escapeFlag != e.escapeAtEntry) {
      e.Text.clear();
      done = true;
    } else if (e.Cursor != before) {
      e.PlaceCursor();
    }
  }
  // The text is shown again in the prompt colours, without the field bar.
  pc.TextColor(t.settings.PromptColour);
  pc.TextBackground(0);
  pc.GotoXY(e.StartColumn, e.StartRow);
  WriteGlyphs(t, e.Text);
  pc.ClrEol();
  e.Cursor = 1;
  e.PlaceCursor();
  if (!stayOnLine) NewLine(t);
  SetCursorShape(t, t.settings.NormalCursor);
  HistoryAdd(t, e.Text, kind);
  // Only these kinds are trimmed; the history got the untrimmed text.
  if (kind == InputKind::Printable || kind == InputKind::Letters)
    return TrimLeft(TrimRight(e.Text));
  return e.Text;
}

}  // namespace tk

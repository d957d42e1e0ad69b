// A plain field: typed bytes are appended, Backspace takes the last one back,
// Enter finishes and Esc cancels or leaves. Editing keys and history recall
// are not offered here.
#include "toolkit/edit_line.h"

#include <algorithm>

#include "toolkit/input.h"
#include "toolkit/output.h"

namespace tk {

namespace {

// Every kind except AnyByte folds lowercase letters to uppercase first, so 'y' passes AnswerYN as
// 'Y'.
bool UpperCased(InputKind k) {
  return k != InputKind::AnyByte;
}

// Printable refuses control bytes and any byte listed in Delimiters; AnyByte refuses only 7, 10
// and 26; Search refuses 7, and also 9 when TabRejected is set.
bool Accepts(const Toolkit& t, InputKind k, uint8_t c) {
  switch (k) {
    case InputKind::Printable:
      return c >= 0x20 && t.settings.Delimiters.find(static_cast<char>(c)) == std::string::npos;
    case InputKind::AnswerARD:
      return c == 'A' || c == 'R' || c == 'D';
    case InputKind::AnyByte:
      return c != 7 && c != 10 && c != 26;
    case InputKind::AnswerYN:
      return c == 'Y' || c == 'N';
    case InputKind::Digits:
      return c >= '0' && c <= '9';
    case InputKind::Search:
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

// The text never exceeds max, so Draw pads the bar with spaces and leaves the cursor after the
// last byte.
struct Field {
  Toolkit& t;
  int column, row, max;
  std::string text;

  void Draw() {
    t.pc.GotoXY(column, row);
    std::string bar = text + std::string(max - text.size(), ' ');
    t.pc.ConsoleWrite(bar);
    t.pc.GotoXY(column + static_cast<int>(text.size()), row);
  }
};

}  // namespace

std::string EditLine(Toolkit& t, std::string_view initial, uint8_t maxLength, InputKind kind,
                     bool stayOnLine, uint8_t& escapeFlag) {
  pc::Pc& pc = t.pc;
  const uint8_t escapeAtEntry = escapeFlag;
  SetCursorShape(t, t.settings.NormalCursor);
  Field f{t, pc.WhereX(), pc.WhereY(), 0, {}};
  // Clipped to end at column 79: at column 75 with maxLength 10 the field holds 4 bytes; past
  // column 79 it holds none.
  f.max = std::max(0, std::min<int>(maxLength, 79 - f.column));
  pc.ClrEol();
  pc.TextColor(0);
  pc.TextBackground(t.settings.FieldColour);
  f.text = std::string(initial.substr(0, f.max));
  f.Draw();
  bool done = false;
  while (!done) {
    uint8_t c = NextKey(t);
    if (UpperCased(kind) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    if (c == 8) {
      if (!f.text.empty()) f.text.pop_back();
    } else if (c == 13) {
      // Answer kinds need a choice before Enter can finish.
      if (f.text.empty() && AnswerKind(kind)) {
        Beep(t);
      } else {
        done = true;
      }
    } else if (c == 27 && kind != InputKind::Search) {
      // A first Esc only raises the flag, which the check below turns into an empty result; Esc
      // with the flag already set clears the screen, runs LeaveProgram if set, and ends with
      // status 0.
      if (escapeFlag == 0) {
        escapeFlag = 1;
      } else {
        pc.TextColor(t.settings.PromptColour);
        pc.TextBackground(0);
        pc.ClrScr();
        if (t.settings.LeaveProgram) t.settings.LeaveProgram(t);
        pc.EndProgram(0);
      }
    } else if (c == 0) {
      NextKey(t);  // the scan code of an extended key: no function here
      Beep(t);
    } else if (c == 10 && kind == InputKind::Search) {
      // A line feed in Search blanks the field and returns an empty string at once, without a new
      // line.
      pc.TextColor(t.settings.PromptColour);
      pc.TextBackground(0);
      pc.GotoXY(f.column, f.row);
      pc.ClrEol();
      SetCursorShape(t, t.settings.NormalCursor);
      return {};
    } else if (Accepts(t, kind, c) && static_cast<int>(f.text.size()) < f.max) {
      f.text.push_back(static_cast<char>(c));
    } else {
      Beep(t);
    }
    // Once the flag differs from its entry value, the typed text is dropped and an empty string
    // returned.
    if (escapeFlag != escapeAtEntry) {
      f.text.clear();
      done = true;
    }
    if (!done) f.Draw();
  }
  // The final text is redrawn in prompt colours over the bar, with the cursor back at the field's
  // start.
  pc.TextColor(t.settings.PromptColour);
  pc.TextBackground(0);
  pc.GotoXY(f.column, f.row);
  pc.ConsoleWrite(f.text);
  pc.ClrEol();
  pc.GotoXY(f.column, f.row);
  if (!stayOnLine) NewLine(t);
  SetCursorShape(t, t.settings.NormalCursor);
  if (kind == InputKind::Printable || kind == InputKind::Letters)
    return TrimLeft(TrimRight(f.text));
  return f.text;
}

}  // namespace tk

/*
 * Shows messages on a cleared screen and waits for the user's answer. ShowMessage records the
 * pending I/O result in LastErrorCode, then draws the text, framed through WriteCentred when it is
 * short. With wait set, it goes on to WaitForContinue, which throws away keys typed earlier,
 * prints the prompt and reads one key or click. Esc, a right click or a left click on the prompt's
 * "(<ESC>=DOS)" ends the program. StopForMemory shows a fixed message this way and ends the
 * program.
 */
#include "reader/messages.h"

#include <string>

#include "reader/reader.h"
#include "toolkit/input.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

void ColourOnBlack(pc::Pc& pc, int colour) {
  pc.TextColor(colour);
  pc.TextBackground(0);
}

}  // namespace

// A longer path keeps its first 20 and last 137 characters around "...": a 300-character path
// shows as 20 + 3 + 137 = 160.
std::string ShownPath(std::string_view path) {
  constexpr size_t kShown = 160, kHead = 20;
  if (path.size() <= kShown) return std::string(path);
  return std::string(path.substr(0, kHead)) + "..." +
         std::string(path.substr(path.size() - (kShown - kHead - 3)));
}

void WriteCentred(Reader& r, std::string_view text) {
  pc::Pc& pc = r.pc;
  if (text.size() > 80) text = text.substr(0, 80);
  pc.ClrEol();
  uint8_t attr = pc.console.textAttr;
  ColourOnBlack(pc, r.colours.TextColour);
  pc.ClrEol();
  // The padding is written in text colour on black, and the text in the attribute the caller had
  // set. A 7-character text gets (80 - 7) / 2 = 36 spaces.
  tk::WriteText(r.tk, tk::Spaces(static_cast<int>((80 - text.size()) / 2)));
  pc.console.textAttr = attr;
  tk::WriteText(r.tk, text);
}

void ShowMessage(Reader& r, std::string_view text, bool wait) {
  pc::Pc& pc = r.pc;
  r.LastErrorCode = static_cast<uint16_t>(pc.IoResult());
  ColourOnBlack(pc, r.colours.TextColour);
  pc.ClrScr();
  pc.GotoXY(1, 10);
  if (text.size() > 255) text = text.substr(0, 255);
  // Only texts of up to 77 characters are framed: the frame adds two columns, and 79 still fits
  // WriteCentred's 80.
  if (text.size() > 77) {
    tk::WriteText(r.tk, text);
  } else {
    const size_t len = text.size();
    auto boxRow = [len](char left, char fill, std::string_view middle, char right) {
      std::string row(1, left);
      row.append(middle.empty() ? std::string(len, fill) : std::string(middle));
      row.push_back(right);
      return row;
    };
    const std::string rows[5] = {boxRow('\xC9', '\xCD', {}, '\xBB'),
                                 boxRow('\xBA', ' ', {}, '\xBA'), boxRow('\xBA', ' ', text, '\xBA'),
                                 boxRow('\xBA', ' ', {}, '\xBA'),
                                 boxRow('\xC8', '\xCD', {}, '\xBC')};
    pc.TextColor(0);
    pc.TextBackground(r.colours.StatusBackground);
    for (int i = 0; i < 5; ++i) {
      WriteCentred(r, rows[i]);
      // The frame's last row has no line break after it, so the cursor stays on the frame until
      // the two breaks below.
      if (i < 4) tk::WriteText(r.tk, "\r\n");
    }
    ColourOnBlack(pc, r.colours.TextColour);
    tk::WriteText(r.tk, "\r\n\r\n");
  }
  if (wait) {
    WaitForContinue(r);
    pc.ClrScr();
  }
}

void WaitForContinue(Reader& r) {
  pc::Pc& pc = r.pc;
  tk::Toolkit& t = r.tk;
  // Keys typed before the prompt do not answer it.
  while (pc.KeyAvailable() || !t.PendingKeys.empty()) tk::ReaderKey(t);
  tk::WriteText(t, "\r\n\r\n---> Press any key to continue (<ESC>=DOS)");
  const bool mouse = t.settings.MousePresent;
  if (mouse) {
    int row = pc.WhereY(), col = pc.WhereX();
    // Confines the pointer to the prompt's row, from column 1 to just past the prompt, and clears
    // older presses so that only a new click answers.
    tk::SetMouseWindow(t, 1, col, row, row);
    tk::MoveMouse(t, 5, row);
    while (tk::TakeMousePress(t)) {
    }
    tk::ShowMouse(t);
    t.settings.ClicksAsKeys = true;
  }
  uint8_t key = tk::ReaderKey(t);
  if (mouse) {
    tk::HideMouse(t);
    t.settings.ClicksAsKeys = false;
    const auto& ev = t.MouseEvent;
    // After the four line breaks the prompt starts at column 1, which puts "(<ESC>=DOS)" on
    // columns 32 to 42.
    if (key == tk::kClickKey && (ev.Right || (ev.Left && ev.Column >= 32 && ev.Column <= 42))) {
      key = 27;
    }
  }
  // A zero is an extended key, so its scan byte is read and dropped.
  if (key == 0) tk::ReaderKey(t);
  if (key == 27) pc.EndProgram(0);
  tk::WriteText(t, "\r\n");
}

void StopForMemory(Reader& r) {
  ShowMessage(r, "Insufficient memory available ==> program aborted", true);
  r.pc.EndProgram(0);
}

}  // namespace korvu

// What the terminal description (terminfo) says about the user's terminal.
#pragma once

#include <string>

namespace pc::term {

struct TermInfo {
  bool usable = false;
  std::string error;        // why not, as one line
  std::string exitAlt;      // leave the alternate screen
  std::string showCursor;   // the normal cursor
  std::string plain;        // all attributes off
  std::string clear;        // clear the screen (in the colours in force)
  std::string cursorStyle;  // "set cursor style" with %p1%d, empty when unknown
  std::string cursorReset;  // the terminal's own cursor style
  bool mouse = false;       // the terminal sends mouse reports
  bool blink = false;       // it has a blink capability
  bool underline = false;   // it has an underline capability
  int noColourVideo = 0;    // ncv: effects it cannot show together with colours
  bool xtermLike = false;   // it takes xterm's private modes (Alt as a leading Esc)
};

// Reads the description of `termName` (TERM) for the terminal on standard output.
TermInfo QueryTerminal(const char* termName);

// Whether to ask for mouse reports: where the terminal has them, but not
// inside GNU screen (STY set and TMUX not), which holds a lone Esc back while
// an application tracks the mouse, so that Esc would act only with the next key.
bool WantMouseReports(bool terminalHasMouse, const char* sty, const char* tmux);

// Expands a parameterised capability with one number (only %p1%d and %% occur).
std::string ExpandWithNumber(const std::string& cap, int value);

}  // namespace pc::term

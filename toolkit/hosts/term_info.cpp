/*
 * Reads the terminfo description named by TERM into a TermInfo and expands capability strings that
 * take one number. QueryTerminal first requires that standard input and output are terminals, then
 * loads the description with setupterm. It copies each capability it needs through Capability,
 * which strips padding marks, and frees the description before it decides whether the terminal is
 * usable. WantMouseReports and ExpandWithNumber are pure helpers that the host calls with values
 * taken from the TermInfo.
 */
#include "toolkit/hosts/term_info.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace pc::term {
namespace {

// A capability string without its padding marks ("$<5>"), or "" when absent.
std::string Capability(const char* capName) {
  char* s = tigetstr(const_cast<char*>(capName));
  // ncurses returns null for an absent capability and (char*)-1 for a name that is not a string
  // capability; both give "".
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p != 0; ++p) {
    // A padding mark is skipped through its '>', so "ab$<5>c" gives "abc"; an unclosed mark ends
    // the string there.
    if (p[0] == '$' && p[1] == '<') {
      while (*p != 0 && *p != '>') ++p;
      if (*p == 0) break;
      continue;
    }
    out += *p;
  }
  return out;
}

}  // namespace

TermInfo QueryTerminal(const char* termName) {
  TermInfo info;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    info.error = "not running in a terminal";
    return info;
  }
  if (termName == nullptr || *termName == 0) {
    info.error = "the terminal type is not set (TERM)";
    return info;
  }
  int err = 0;
  if (setupterm(termName, STDOUT_FILENO, &err) != OK) {
    // An err of -1 means no terminfo database was found; any other failure is an unknown name.
    info.error = err == -1 ? "no terminal descriptions found (terminfo)"
                           : std::string("unknown terminal type '") + termName + "' (TERM)";
    return info;
  }
  std::string cup = Capability("cup");
  bool hardcopy = tigetflag(const_cast<char*>("hc")) > 0;
  info.exitAlt = Capability("rmcup");
  info.showCursor = Capability("cnorm");
  info.plain = Capability("sgr0");
  info.clear = Capability("clear");
  info.cursorStyle = Capability("Ss");
  info.cursorReset = Capability("Se");
  info.mouse = !Capability("kmous").empty();
  info.blink = !Capability("blink").empty();
  info.underline = !Capability("smul").empty();
  // tigetnum answers negative when ncv is absent or not numeric, so it is clamped to 0.
  info.noColourVideo = std::max(tigetnum(const_cast<char*>("ncv")), 0);
  info.xtermLike =
      std::string_view(termName).starts_with("xterm") || Capability("smm") == "\x1b[?1034h";
  // Every capability is already copied into a std::string, so the checks below still work after
  // the free.
  del_curterm(cur_term);
  // An unusable terminal keeps the other fields filled and only adds the error.
  if (cup.empty() || hardcopy) {
    info.error = std::string("terminal type '") + termName + "' cannot place the cursor";
    return info;
  }
  info.usable = true;
  return info;
}

bool WantMouseReports(bool terminalHasMouse, const char* sty, const char* tmux) {
  const bool inScreen = sty != nullptr && *sty != 0 && (tmux == nullptr || *tmux == 0);
  return terminalHasMouse && !inScreen;
}

std::string ExpandWithNumber(const std::string& cap, int value) {
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    // A '%' that ends the string is copied as it stands.
    if (cap[i] != '%' || i + 1 >= cap.size()) {
      out += cap[i];
    } else if (cap[i + 1] == '%') {
      out += '%';
      ++i;
    } else if (cap.compare(i, 4, "%p1%") == 0 && i + 4 < cap.size() && cap[i + 4] == 'd') {
      out += std::to_string(value);
      i += 4;
    } else if (cap[i + 1] == 'd') {
      out += std::to_string(value);
      ++i;
    } else {
      ++i;  // other operators do not occur in the capabilities used here
    }
  }
  return out;
}

}  // namespace pc::term

// The terminal host inside GNU screen (STY set, TMUX not): no mouse tracking
// is asked for, so screen passes a lone Esc on at once, and the PC has no
// mouse; anywhere else a terminal with mouse reports gets them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

TEST(TermHostScreen, NoMouseTrackingInsideGnuScreen) {
  struct Case {
    const char* term;
    const char* sty;   // null: not set
    const char* tmux;  // null: not set
    bool mouse;
  } cases[] = {
      {"screen", "1234.pts-0.host", nullptr, false},
      {"screen-256color", "1234.pts-0.host", nullptr, false},
      {"xterm-256color", "1234.pts-0.host", nullptr, false},
      {"xterm-256color", "", nullptr, true},
      {"xterm-256color", nullptr, nullptr, true},
      {"screen", nullptr, nullptr, true},
      // tmux started inside screen: tmux is the terminal, and it passes Esc on.
      {"tmux-256color", "1234.pts-0.host", "/tmp/tmux-0/default,99,0", true},
      {"vt100", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.term) + " STY=" + (c.sty ? c.sty : "(unset)") +
                             " TMUX=" + (c.tmux ? c.tmux : "(unset)");
    c.sty != nullptr ? setenv("STY", c.sty, 1) : unsetenv("STY");
    c.tmux != nullptr ? setenv("TMUX", c.tmux, 1) : unsetenv("TMUX");
    PtyChild child(c.term, 80, 25, [](TermHost& host, Pc& machine, int report) {
      host.Present(machine);
      Report(report, std::string("mouse ") + (machine.mouse.installed ? "yes" : "no"));
    });
    unsetenv("STY");
    unsetenv("TMUX");
    ASSERT_TRUE(child.started()) << what;
    const std::string expected = c.mouse ? "mouse yes" : "mouse no";
    EXPECT_EQ(child.WaitForReport([](const std::string& l) { return l.starts_with("mouse"); }),
              expected)
        << what;
    const int status = child.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
    EXPECT_EQ(child.drawn().find("\x1b[?1000h") != std::string::npos, c.mouse) << what;
  }
}

}  // namespace
}  // namespace pc

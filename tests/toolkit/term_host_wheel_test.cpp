// One notch of the wheel is one step in every terminal: xterm, st and tmux
// report a press and a release for each notch, rxvt-unicode and kitty the
// press alone; the vertical wheel counts in the driver, the sideways one is
// Left or Right.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/pty_child.h"
#include "toolkit/platform/keys.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

// Counts Left and Right; 'r' reports the counts and the driver's notches, 'q' ends.
void CountSteps(TermHost& host, Pc& machine, int report) {
  int left = 0, right = 0;
  Report(report, "ready");
  for (;;) {
    host.Poll(machine, true);
    while (machine.KeysWaiting() > 0) {
      const uint8_t k = machine.ReadKey();
      const uint8_t scanCode = k == 0 ? machine.ReadKey() : 0;
      if (k == 'q') return;
      if (scanCode == scan::kLeft) ++left;
      if (scanCode == scan::kRight) ++right;
      if (k == 'r') {
        Report(report, "wheel " + std::to_string(machine.mouse.wheel) + " left " +
                           std::to_string(left) + " right " + std::to_string(right));
      }
    }
  }
}

TEST(TermHostWheel, OneNotchIsOneStepWithOrWithoutItsRelease) {
  struct Step {
    const char* what;
    std::string bytes;
    std::string counts;  // so far
  } steps[] = {
      {"down, press and release (xterm, st, tmux)", "\x1b[<65;5;5M\x1b[<65;5;5m",
       "wheel 1 left 0 right 0"},
      {"down, press alone (rxvt-unicode, kitty)", "\x1b[<65;5;5M", "wheel 2 left 0 right 0"},
      {"up, press and release", "\x1b[<64;5;5M\x1b[<64;5;5m", "wheel 1 left 0 right 0"},
      {"up, the older form (no release there)", std::string("\x1b[M") + char(32 + 64) + "%%",
       "wheel 0 left 0 right 0"},
      {"right, press and release", "\x1b[<67;5;5M\x1b[<67;5;5m", "wheel 0 left 0 right 1"},
      {"right, press alone", "\x1b[<67;5;5M", "wheel 0 left 0 right 2"},
      {"left, press and release", "\x1b[<66;5;5M\x1b[<66;5;5m", "wheel 0 left 1 right 2"},
      {"a release without its press", "\x1b[<65;9;9m\x1b[<66;9;9m", "wheel 0 left 1 right 2"},
  };
  PtyChild child("xterm-256color", 80, 25, CountSteps);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "ready"; }), "ready");
  for (const Step& s : steps) {
    child.Type(s.bytes + "r");
    EXPECT_EQ(child.WaitForReport([](const std::string& l) { return l.starts_with("wheel"); }),
              s.counts)
        << s.what;
  }
  child.Type("q");
  const int status = child.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace pc

// The terminal host on a real pseudo-terminal: mouse reports reach the mouse
// driver, and the end of input ends the program as a hang-up does.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

// The mouse driver's state after each input: pointer cell, buttons down and
// presses counted per button. Ends on the key 'q'.
void ReportMouse(TermHost& host, Pc& machine, int report) {
  Report(report, "ready");
  for (;;) {
    host.Poll(machine, true);
    const MouseDriver& m = machine.mouse;
    Report(report, "cell " + std::to_string(m.x / 8 + 1) + "," + std::to_string(m.y / 8 + 1) +
                       " down " + std::to_string(m.buttons) + " presses " +
                       std::to_string(m.presses[0]) + "," + std::to_string(m.presses[1]));
    while (machine.KeysWaiting() > 0) {
      if (machine.ReadKey() == 'q') return;
    }
  }
}

bool IsReady(const std::string& line) {
  return line == "ready";
}

TEST(TermHostPty, MouseReportsReachTheDriver) {
  struct Step {
    const char* what;
    std::string bytes;
    std::string state;
  };
  const Step steps[] = {
      {"right press", "\x1b[<2;10;5M", "cell 10,5 down 2 presses 0,1"},
      {"right release", "\x1b[<2;10;5m", "cell 10,5 down 0 presses 0,1"},
      {"left press", "\x1b[<0;3;4M", "cell 3,4 down 1 presses 1,1"},
      {"right press with the left held", "\x1b[<2;3;4M", "cell 3,4 down 3 presses 1,2"},
      {"release without a button (X10)", std::string("\x1b[M") + char(35) + char(33 + 5) + char(33 + 6),
       "cell 6,7 down 0 presses 1,2"},
      {"press beyond 80x25", "\x1b[<0;95;35M", "cell 80,25 down 1 presses 2,2"},
      {"motion inside", "\x1b[<35;5;5M", "cell 5,5 down 1 presses 2,2"},
      {"motion beyond 80x25", "\x1b[<35;120;50M", "cell 80,25 down 1 presses 2,2"},
  };
  PtyChild child("xterm-256color", 100, 40, ReportMouse);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitForReport(IsReady), "ready");
  for (const Step& s : steps) {
    child.Type(s.bytes);
    ASSERT_EQ(child.WaitForReport([&](const std::string& l) { return l == s.state; }), s.state)
        << s.what;
  }
  child.Type("q");
  int status = child.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(TermHostPty, EndOfInputEndsAsAHangUp) {
  PtyChild child("xterm-256color", 80, 25, ReportMouse);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitForReport(IsReady), "ready");
  child.CloseMaster();
  int status = child.WaitForEnd();
  ASSERT_NE(status, -1) << "the host went on waiting after its input ended";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
}

}  // namespace
}  // namespace pc

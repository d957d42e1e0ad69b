// The terminal host on a real pseudo-terminal: mouse reports reach the mouse
// driver, and the end of input ends the program as a hang-up does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Waits for keys with an exit step that reports, waits without polling for
// two seconds (an ending that takes long), and reports again.
void WaitWithASlowExitStep(TermHost& host, Pc& machine, int report) {
  static int reportFd;
  reportFd = report;
  machine.exitProc = {[](void*) {
                        Report(reportFd, "ending");
                        for (int i = 0; i < 20; ++i) usleep(100000);
                        Report(reportFd, "ended");
                      },
                      nullptr};
  Report(report, "ready");
  for (;;) {
    host.Poll(machine, true);
    while (machine.KeysWaiting() > 0) machine.ReadKey();
  }
}

TEST(TermHostPty, SigHupAndSigTermEndThroughTheExitChain) {
  struct Case {
    std::vector<int> signals;  // the second comes while the exit step runs
    bool stepEnds;             // the exit step runs to its end
    int endsBy;
  };
  const Case cases[] = {
      {{SIGHUP}, true, SIGHUP},
      {{SIGTERM}, true, SIGTERM},
      // A hang-up told twice (by the shell and by the system) is one.
      {{SIGHUP, SIGHUP}, true, SIGHUP},
      // Any other second signal ends the program at once.
      {{SIGTERM, SIGTERM}, false, SIGTERM},
      {{SIGHUP, SIGTERM}, false, SIGTERM},
      {{SIGTERM, SIGHUP}, false, SIGHUP},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.signals.front()) + "/" +
                             std::to_string(c.signals.back()) + "/" + std::to_string(c.signals.size());
    PtyChild child("xterm-256color", 80, 25, WaitWithASlowExitStep);
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.WaitForReport(IsReady), "ready") << name;
    kill(child.pid(), c.signals[0]);
    ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "ending"; }), "ending")
        << name;
    if (c.signals.size() > 1) kill(child.pid(), c.signals[1]);
    const int status = child.WaitForEnd();
    ASSERT_NE(status, -1) << name;
    EXPECT_EQ(child.reportsLeft().find("ended\n") != std::string::npos, c.stepEnds) << name;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.endsBy) << name << ": " << status;
  }
}

}  // namespace
}  // namespace pc

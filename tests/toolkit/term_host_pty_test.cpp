// The terminal host on a real pseudo-terminal: mouse reports reach the mouse
// driver (the sideways wheel as Left and Right), the end of input ends the
// program as a hang-up does, xterm-like terminals send Alt as Esc for the run,
// and every signal that ends the program gives the terminal back first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

// The mouse driver's state after each input: pointer cell, buttons down,
// presses counted per button and the wheel's notches; each other key as a
// line of its own. The key 'm' moves the pointer to column 31 of row 1 as a
// program does (function 4); 'q' ends.
void ReportMouse(TermHost& host, Pc& machine, int report) {
  Report(report, "ready");
  for (;;) {
    host.Poll(machine, true);
    while (machine.KeysWaiting() > 0) {
      const uint8_t k = machine.ReadKey();
      if (k == 'q') return;
      if (k == 'm') {
        Regs r{4, 0, 30 * 8, 0};
        machine.MouseCall(r);
      } else {
        Report(report,
               "key " + std::to_string(k) + "," + std::to_string(k ? 0 : machine.ReadKey()));
      }
    }
    const MouseDriver& m = machine.mouse;
    Report(report, "cell " + std::to_string(m.x / 8 + 1) + "," + std::to_string(m.y / 8 + 1) +
                       " down " + std::to_string(m.buttons) + " presses " +
                       std::to_string(m.presses[0]) + "," + std::to_string(m.presses[1]) +
                       " wheel " + std::to_string(m.wheel));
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
      {"right press", "\x1b[<2;10;5M", "cell 10,5 down 2 presses 0,1 wheel 0"},
      {"right release", "\x1b[<2;10;5m", "cell 10,5 down 0 presses 0,1 wheel 0"},
      {"left press", "\x1b[<0;3;4M", "cell 3,4 down 1 presses 1,1 wheel 0"},
      {"right press with the left held", "\x1b[<2;3;4M", "cell 3,4 down 3 presses 1,2 wheel 0"},
      {"release without a button (X10)",
       std::string("\x1b[M") + char(35) + char(33 + 5) + char(33 + 6),
       "cell 6,7 down 0 presses 1,2 wheel 0"},
      {"press beyond 80x25", "\x1b[<0;95;35M", "cell 80,25 down 1 presses 2,2 wheel 0"},
      {"motion inside", "\x1b[<35;5;5M", "cell 5,5 down 1 presses 2,2 wheel 0"},
      {"motion beyond 80x25", "\x1b[<35;120;50M", "cell 80,25 down 1 presses 2,2 wheel 0"},
      // A report at the cell of the one before is no move: the pointer stays
      // where the program put it.
      {"the program moves the pointer", "m", "cell 31,1 down 1 presses 2,2 wheel 0"},
      {"release where the last report was", "\x1b[<0;90;40m",
       "cell 31,1 down 0 presses 2,2 wheel 0"},
      // A press is the user acting where the terminal's own pointer is, so a
      // second click of a double click lands where it was made.
      {"the program moves the pointer again", "m", "cell 31,1 down 0 presses 2,2 wheel 0"},
      {"press where the last report was", "\x1b[<0;90;40M",
       "cell 80,25 down 1 presses 3,2 wheel 0"},
      {"its release", "\x1b[<0;90;40m", "cell 80,25 down 0 presses 3,2 wheel 0"},
      {"motion to another cell", "\x1b[<35;7;8M", "cell 7,8 down 0 presses 3,2 wheel 0"},
      {"wheel down", "\x1b[<65;7;8M", "cell 7,8 down 0 presses 3,2 wheel 1"},
      // The sideways wheel is Left and Right, never up or down.
      {"wheel left", "\x1b[<66;7;8M", "key 0,75"},
      {"after it", "", "cell 7,8 down 0 presses 3,2 wheel 1"},
      {"wheel right", "\x1b[<67;7;8M", "key 0,77"},
      {"after it", "", "cell 7,8 down 0 presses 3,2 wheel 1"},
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

TEST(TermHostPty, SigHupSigTermAndSigIntEndThroughTheExitChain) {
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
      // SIGINT from outside (Ctrl+C itself is a key) asks to stop as SIGTERM does.
      {{SIGINT}, true, SIGINT},
      {{SIGINT, SIGINT}, false, SIGINT},
      {{SIGHUP, SIGINT}, false, SIGINT},
      {{SIGINT, SIGHUP}, false, SIGHUP},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.signals.front()) + "/" +
                             std::to_string(c.signals.back()) + "/" +
                             std::to_string(c.signals.size());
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

// xterm-like terminals send Alt as a leading Esc (mode 1036) for the run: the
// user's own setting is saved before anything else is sent and restored at the
// end, on a normal close and on a signal alike. Other terminals get neither.
TEST(TermHostPty, AltAsEscIsSavedSetAndRestoredOnXtermLikeTerminals) {
  const std::string save = "\x1b[?1034;1036s", on = "\x1b[?1036h", restore = "\x1b[?1034;1036r";
  struct Case {
    const char* term;
    bool bySignal;
    bool xtermLike;
  } cases[] = {{"xterm", false, true},
               {"xterm-256color", false, true},
               {"xterm", true, true},
               {"vt100", false, false},
               {"tmux-256color", false, false}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.term) + (c.bySignal ? " ended by SIGTERM" : "");
    PtyChild child(c.term, 80, 25, [&](TermHost& host, Pc& machine, int report) {
      host.Present(machine);
      Report(report, "drawn");
      if (c.bySignal) raise(SIGTERM);
    });
    ASSERT_TRUE(child.started()) << what;
    EXPECT_EQ(child.WaitForReport([](const std::string& l) { return l == "drawn"; }), "drawn")
        << what;
    const int status = child.WaitForEnd();
    if (c.bySignal) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << what << ": " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
    }
    const std::string& out = child.drawn();
    if (!c.xtermLike) {
      EXPECT_EQ(out.find("1036"), std::string::npos) << what;
      continue;
    }
    // Saved first of all, so that curses' own meta mode (1034) is not what is saved.
    EXPECT_EQ(out.find(save), 0u) << what << ": " << testing::PrintToString(out.substr(0, 40));
    const size_t set = out.find(on), back = out.rfind(restore);
    ASSERT_NE(set, std::string::npos) << what;
    ASSERT_NE(back, std::string::npos) << what;
    EXPECT_LT(set, back) << what;
    EXPECT_EQ(out.find(on, back), std::string::npos) << what << ": set again after the restore";
  }
}

// A signal that comes while the terminal is still starting waits for the
// start: the terminal is given back after curses has taken it, never before.
TEST(TermHostPty, ASignalDuringTheStartGivesTheTerminalBackAfterIt) {
  PtyChild child(
      "xterm", 80, 25,
      [](TermHost& host, Pc& machine, int) {
        kill(getpid(), SIGUSR1);
        host.Present(machine);
        _exit(3);  // not reached: the signal ends the process
      },
      false);
  ASSERT_TRUE(child.started());
  const int status = child.WaitForEnd();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << status;
  const std::string& out = child.drawn();
  const size_t taken = out.rfind("\x1b[?1049h"), given = out.rfind("\x1b[?1049l");
  ASSERT_NE(taken, std::string::npos) << testing::PrintToString(out);
  ASSERT_NE(given, std::string::npos) << testing::PrintToString(out);
  EXPECT_LT(taken, given) << testing::PrintToString(out);
  termios modes{};
  ASSERT_EQ(tcgetattr(child.master(), &modes), 0);
  EXPECT_NE(modes.c_lflag & ICANON, 0u) << "the line discipline was left raw";
}

// Every other signal whose default action ends the process ends it by that
// signal at once, with the terminal given back first: its modes, the shell's
// screen, the cursor, mouse reports off and the user's Alt setting.
TEST(TermHostPty, EverySignalThatEndsTheProcessGivesTheTerminalBackFirst) {
  const int signals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGPIPE,  SIGVTALRM, SIGPROF,
                         SIGXCPU, SIGIO,   SIGPWR,  SIGRTMIN, SIGRTMAX, SIGSEGV};
  const std::string altScreen = "\x1b[?1049h", shellScreen = "\x1b[?1049l";
  const std::string hidden = "\x1b[?25l", shown = "\x1b[?25h";
  const std::string mouseOn = "\x1b[?1000h", mouseOff = "\x1b[?1000l";
  const std::string altOn = "\x1b[?1036h", altBack = "\x1b[?1034;1036r";
  for (const int sig : signals) {
    const std::string name = strsignal(sig);
    PtyChild child("xterm", 80, 25, [](TermHost& host, Pc& machine, int report) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // the signals that dump one leave no file here
      host.Poll(machine, false);        // mouse reports and Alt as Esc go on
      Report(report, "ready");
      for (;;) host.Poll(machine, true);
    });
    ASSERT_TRUE(child.started()) << name;
    ASSERT_EQ(child.WaitForReport(IsReady), "ready") << name;
    kill(child.pid(), sig);
    const int status = child.WaitForEnd();
    ASSERT_NE(status, -1) << name << ": still running";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << name << ": " << status;
    const std::string& out = child.drawn();
    // Each mode the run set is undone after it was last set.
    for (const auto& [set, undone] : {std::pair{altScreen, shellScreen}, std::pair{hidden, shown},
                                      std::pair{mouseOn, mouseOff}, std::pair{altOn, altBack}}) {
      const size_t at = out.rfind(set);
      ASSERT_NE(at, std::string::npos) << name << ": " << testing::PrintToString(set);
      EXPECT_NE(out.find(undone, at), std::string::npos)
          << name << ": " << testing::PrintToString(undone) << " missing after the end";
    }
    termios modes{};
    ASSERT_EQ(tcgetattr(child.master(), &modes), 0) << name;
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG})
        << name << ": the line discipline was left raw";
  }
}

// Ctrl+Z gives the user's Alt setting back before the stop and takes it over
// again on the way back (a stop that a process without a terminal of its own
// cannot make here returns at once, with the same bytes sent).
TEST(TermHostPty, AltAsEscIsGivenBackWhileSuspended) {
  const std::string save = "\x1b[?1034;1036s", on = "\x1b[?1036h", restore = "\x1b[?1034;1036r";
  PtyChild child("xterm", 80, 25, ReportMouse);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitForReport(IsReady), "ready");
  child.Type("\x1a");
  // Two reports later the suspend and the way back are done.
  for (int i = 0; i < 2; ++i)
    child.WaitForReport([](const std::string& l) { return l.starts_with("cell"); });
  child.Type("q");
  int status = child.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& out = child.drawn();
  size_t at = 0;
  for (const std::string* step : {&save, &on, &restore, &save, &on, &restore}) {
    const size_t found = out.find(*step, at);
    ASSERT_NE(found, std::string::npos) << testing::PrintToString(*step) << " after " << at;
    at = found + step->size();
  }
  EXPECT_EQ(out.find(on, at), std::string::npos) << "set again after the end";
}

}  // namespace
}  // namespace pc

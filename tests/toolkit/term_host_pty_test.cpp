// The terminal host on a real pseudo-terminal: mouse reports reach the mouse
// driver, the end of input ends the program as a hang-up does, and the cells
// look right on terminals with 256, 8 and no colours.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/hosts/term_host.h"
#include "toolkit/platform/pc.h"

namespace pc {
namespace {

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A child process with a TermHost on the slave side of a pseudo-terminal of
// the given size and type. The child's body reports on a pipe, one line at a
// time; the test types on the master side and reads everything drawn.
class PtyChild {
 public:
  using Body = std::function<void(TermHost&, Pc&, int report)>;

  PtyChild(const char* term, int columns, int rows, const Body& body) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      // A session of its own without a controlling terminal: only the host's
      // own reading can turn the end of input into a hang-up.
      setsid();
      close(master_);
      close(pipeFds[0]);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      close(slave);
      setenv("TERM", term, 1);
      unsetenv("LPT1");
      TermHost host("test");
      std::string error;
      if (!host.Open(error)) _exit(90);
      {
        Pc machine(host);
        body(host, machine, pipeFds[1]);
      }
      host.Close();
      _exit(0);
    }
    pid_ = pid;
    close(slave);
    close(pipeFds[1]);
    report_ = pipeFds[0];
    fcntl(master_, F_SETFL, O_NONBLOCK);
    fcntl(report_, F_SETFL, O_NONBLOCK);
  }

  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (report_ >= 0) close(report_);
  }

  bool started() const { return pid_ > 0; }
  void Type(const std::string& bytes) { WriteAll(master_, bytes); }
  void CloseMaster() {
    close(master_);
    master_ = -1;
  }
  const std::string& drawn() const { return drawn_; }

  // Waits (up to ten seconds) for a report line that satisfies `ok`, taking
  // what the child draws meanwhile; gives the last line seen.
  std::string WaitForReport(const std::function<bool(const std::string&)>& ok) {
    std::string last;
    for (uint64_t end = NowMs() + 10000; NowMs() < end;) {
      size_t nl;
      while ((nl = reports_.find('\n')) != std::string::npos) {
        last = reports_.substr(0, nl);
        reports_.erase(0, nl + 1);
        if (ok(last)) return last;
      }
      if (!Pump(100)) break;
    }
    return "(none matched; last: " + last + ")";
  }

  // Waits for the child's end; returns the wait status, -1 on time-out.
  int WaitForEnd() {
    for (uint64_t end = NowMs() + 10000; NowMs() < end;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        while (Pump(0)) {
        }
        return status;
      }
      Pump(50);
    }
    return -1;
  }

 private:
  // Reads what is there from the terminal and the report pipe; false once
  // neither can give more.
  bool Pump(int waitMs) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
    if (poll(fds, 2, waitMs) <= 0) return waitMs > 0;
    bool any = false;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? drawn_ : reports_).append(buf, static_cast<size_t>(n));
        any = true;
      }
    }
    return any || waitMs > 0;
  }

  int master_ = -1, report_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string drawn_, reports_;
};

void Report(int fd, const std::string& line) {
  WriteAll(fd, line + "\n");
}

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

// The look the terminal gives to what follows a run of output, from the SGR
// sequences in it (colours as ANSI numbers, -1 for the terminal's default).
struct Look {
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;
  bool colourCodes = false;  // any colour was set at all
};

void ApplySgr(Look& look, const std::vector<int>& p) {
  if (p.empty()) {
    look = Look{-1, -1, false, false, false, look.colourCodes};
    return;
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      look = Look{-1, -1, false, false, false, look.colourCodes};
    } else if (v == 1) {
      look.bold = true;
    } else if (v == 5) {
      look.blink = true;
    } else if (v == 7) {
      look.reverse = true;
    } else if (v == 22) {
      look.bold = false;
    } else if (v == 25) {
      look.blink = false;
    } else if (v == 27) {
      look.reverse = false;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? look.fg : look.bg) = p[i + 2];
      look.colourCodes = true;
      i += 2;
    } else if (v >= 30 && v <= 37) {
      look.fg = v - 30;
      look.colourCodes = true;
    } else if (v >= 40 && v <= 47) {
      look.bg = v - 40;
      look.colourCodes = true;
    } else if (v >= 90 && v <= 97) {
      look.fg = v - 90 + 8;
      look.colourCodes = true;
    } else if (v >= 100 && v <= 107) {
      look.bg = v - 100 + 8;
      look.colourCodes = true;
    } else if (v == 39) {
      look.fg = -1;
    } else if (v == 49) {
      look.bg = -1;
    }
  }
}

// The look in force at position `at` of the output.
Look LookBefore(const std::string& out, size_t at) {
  Look look;
  for (size_t i = 0; i + 1 < at; ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    size_t j = i + 2;
    while (j < at && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';' || out[j] == '?')) ++j;
    if (j >= at || out[j] != 'm' || out[i + 2] == '?') continue;
    std::vector<int> params;
    std::string num;
    for (size_t k = i + 2; k <= j; ++k) {
      if (out[k] == ';' || k == j) {
        if (!num.empty() || out[k] == ';') params.push_back(std::atoi(num.c_str()));
        num.clear();
      } else {
        num += out[k];
      }
    }
    ApplySgr(look, params);
  }
  return look;
}

TEST(TermHostPty, CellsLookRightWithManyEightAndNoColours) {
  struct Case {
    const char* term;
    uint8_t attr;
    Look want;
  } cases[] = {
      // PC yellow on blue: bright yellow (ANSI 11) on blue (ANSI 4).
      {"xterm-256color", 0x1E, {11, 4, false, false, false, true}},
      // Eight colours: the bright foreground as bold yellow.
      {"xterm", 0x1E, {3, 4, true, false, false, true}},
      // Bit 7 blinks (the state at start): black on red, blinking.
      {"xterm", 0xC0, {0, 1, false, true, false, true}},
      // No colours: a background shows as reverse, a bright foreground as bold.
      {"vt100", 0x1E, {-1, -1, true, false, true, false}},
      {"vt100", 0x70, {-1, -1, false, false, true, false}},
      {"vt100", 0x0F, {-1, -1, true, false, false, false}},
  };
  const std::string smiley = "\xE2\x98\xBA";  // code page 437 byte 1
  for (const Case& c : cases) {
    const std::string what = std::string(c.term) + " attribute " + std::to_string(c.attr);
    PtyChild child(c.term, 80, 25, [&](TermHost& host, Pc& machine, int report) {
      machine.PokeCell(10, 5, 0x01, c.attr);
      host.Present(machine);
      Report(report, "drawn");
    });
    ASSERT_TRUE(child.started()) << what;
    EXPECT_EQ(child.WaitForReport([](const std::string& l) { return l == "drawn"; }), "drawn")
        << what;
    int status = child.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
    const size_t at = child.drawn().find(smiley);
    ASSERT_NE(at, std::string::npos) << what;
    const Look got = LookBefore(child.drawn(), at);
    EXPECT_EQ(got.fg, c.want.fg) << what;
    EXPECT_EQ(got.bg, c.want.bg) << what;
    EXPECT_EQ(got.bold, c.want.bold) << what;
    EXPECT_EQ(got.blink, c.want.blink) << what;
    EXPECT_EQ(got.reverse, c.want.reverse) << what;
    // Without colours no colour is ever sent.
    if (!c.want.colourCodes) {
      EXPECT_FALSE(LookBefore(child.drawn(), child.drawn().size()).colourCodes) << what;
    }
  }
}

}  // namespace
}  // namespace pc

// A child process with a TermHost on a pseudo-terminal, for tests of the
// terminal host through its public interface.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "toolkit/hosts/term_host.h"
#include "toolkit/hosts/term_signals.h"
#include "toolkit/platform/pc.h"

namespace pc::pty {

inline uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

inline void WriteAll(int fd, const std::string& s) {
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

  // drawFirst: the body starts once the terminal has been drawn on; without
  // it the body runs while the terminal may still be starting.
  PtyChild(const char* term, int columns, int rows, const Body& body, bool drawFirst = true) {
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
        // The terminal finishes its start beside the program; once it is
        // drawn on, keys typed are read as they come.
        if (drawFirst) host.Present(machine);
        try {
          body(host, machine, pipeFds[1]);
        } catch (const ProgramEnd&) {
        }
      }
      host.Close();
      // As the programs' main does: ended by SIGHUP, SIGTERM or SIGINT, end by it.
      if (int sig = term::EndingSignal()) term::EndBySignal(sig);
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
  pid_t pid() const { return pid_; }
  void Type(const std::string& bytes) { WriteAll(master_, bytes); }
  void CloseMaster() {
    close(master_);
    master_ = -1;
  }
  const std::string& drawn() const { return drawn_; }
  int master() const { return master_; }
  // Report lines read but not yet taken by WaitForReport.
  const std::string& reportsLeft() const { return reports_; }

  // Waits (up to ten seconds) for a report line that satisfies `ok`, taking
  // what the child draws meanwhile; gives the last line seen.
  std::string WaitForReport(const std::function<bool(const std::string&)>& ok) {
    std::string last;
    for (uint64_t end = NowMs() + 10000; NowMs() < end;) {
      size_t nl;
      while ((nl = reports_.find('\n')) != std::string::npos) {
        last = reports_.substr(0, nl);
        reports_.erase(0, nl + 1);
        if (ok(last)) {
          // What was drawn before the report may reach the terminal's side
          // after it: it is taken before the caller looks.
          TakeDrawn(20);
          return last;
        }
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
  // Reads what is drawn until nothing more has come for quietMs.
  void TakeDrawn(int quietMs) {
    char buf[4096];
    for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, quietMs) > 0; p.revents = 0) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      drawn_.append(buf, static_cast<size_t>(n));
    }
  }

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

inline void Report(int fd, const std::string& line) {
  WriteAll(fd, line + "\n");
}

}  // namespace pc::pty

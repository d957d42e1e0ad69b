#include "toolkit/hosts/term_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/hosts/term_signals.h"
#include "toolkit/platform/host.h"

namespace pc::term {
namespace {

// Critical-error numbers of the device.
constexpr int kNotReady = 2;
constexpr int kWriteFault = 10;
// What sh answers for a command it cannot find or cannot run.
constexpr int kNotFound = 127, kNotExecutable = 126;

// The file that the search path finds for name, or "".
std::string OnPath(std::string_view name, const char* searchPath) {
  if (searchPath == nullptr) return {};
  std::string_view rest = searchPath;
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate.push_back('/');
    candidate.append(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

bool Blank(std::string_view s) {
  return s.find_first_not_of(" \t") == std::string_view::npos;
}

// A descriptor that becomes readable when the process ends, where the system has them.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// A file can take a job when it can be written, or created in its folder.
bool Writable(const std::string& path) {
  if (access(path.c_str(), F_OK) == 0) return access(path.c_str(), W_OK) == 0;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return access(dir.c_str(), W_OK | X_OK) == 0;
}

// The path as one word for sh -c.
std::string ShellQuoted(const std::string& path) {
  std::string out(1, '\'');
  for (char c : path) {
    if (c == '\'') {
      out.append("'\\''");
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

}  // namespace

HostPrinter HostPrinter::Choose(const char* lpt1, const char* searchPath) {
  HostPrinter p;
  std::string_view v = lpt1 != nullptr ? lpt1 : "";
  if (!v.empty() && v[0] == '|') {
    p.kind_ = Kind::kCommand;
    p.where_ = v.substr(1);
  } else if (!v.empty()) {
    p.kind_ = Kind::kFile;
    p.where_ = v;
  } else if (searchPath != nullptr) {
    p.findLpr_ = true;
    p.searchPath_ = searchPath;
  }
  return p;
}

// Looked for once, when the printer is first asked for: a start that never
// prints does not search the whole path.
void HostPrinter::FindLpr() {
  if (!findLpr_) return;
  findLpr_ = false;
  if (std::string lpr = OnPath("lpr", searchPath_.c_str()); !lpr.empty()) {
    kind_ = Kind::kCommand;
    where_ = ShellQuoted(lpr);
  }
}

uint8_t HostPrinter::Status() {
  FindLpr();
  if (kind_ == Kind::kNone || (kind_ == Kind::kCommand && Blank(where_)) ||
      (kind_ == Kind::kFile && !Writable(where_)))
    return kPrinterIoError;  // not selected
  return kPrinterSelected | kPrinterNotBusy;
}

void HostPrinter::Start() {
  FindLpr();
  Cancel();
  fault_ = 0;
  reported_ = false;
  // A command or a FIFO that stops reading must not end the program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  pipeIgnored_ = sigaction(SIGPIPE, &ignore, &oldPipe_) == 0;
  if (kind_ == Kind::kNone) {
    fault_ = kNotReady;
  } else if (kind_ == Kind::kFile) {
    OpenTarget();
  } else if (Blank(where_)) {
    fault_ = kNotReady;
  } else {
    StartCommand();
  }
}

// Never waits: a FIFO that no one reads is not ready rather than a wait.
bool HostPrinter::OpenTarget() {
  fd_ =
      open(where_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  return fd_ >= 0;
}

void HostPrinter::StartCommand() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    fault_ = kNotReady;
    return;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    fault_ = kNotReady;
    return;
  }
  if (pid == 0) {
    // A group of its own, so that ending the job ends all the command started.
    setpgid(0, 0);
    dup2(fds[0], 0);
    // Its own output is kept off the screen.
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    // What the program ignores for itself the command takes as usual.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    execl("/bin/sh", "sh", "-c", where_.c_str(), static_cast<char*>(nullptr));
    _exit(kNotFound);
  }
  setpgid(pid, pid);  // whichever of the two comes first
  close(fds[0]);
  fd_ = fds[1];
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  pidfd_ = OpenPidFd(pid);
  SetPrinterGroup(pid);
}

int HostPrinter::Write(std::string_view bytes, size_t& taken) {
  taken = 0;
  // A printer that failed for good fails each later write the same way.
  if (fault_ != 0) {
    reported_ = true;
    return fault_;
  }
  if (kind_ == Kind::kFile && fd_ < 0 && !OpenTarget()) {
    reported_ = true;
    return kNotReady;
  }
  if (kind_ == Kind::kCommand && fd_ < 0) {
    // The command stopped reading: its end tells whether it could start at all.
    const int r = Reap();
    if (r == kPrinterBusy) return r;
    fault_ = r != 0 ? r : kWriteFault;
    reported_ = true;
    return fault_;
  }
  if (bytes.empty()) return 0;
  ssize_t n;
  do {
    n = write(fd_, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    taken = static_cast<size_t>(n);
    return 0;
  }
  if (n < 0 && errno == EAGAIN) return kPrinterBusy;
  if (n < 0 && errno == EPIPE && kind_ == Kind::kCommand) {
    close(fd_);
    fd_ = -1;
    return Write(bytes, taken);
  }
  fault_ = kWriteFault;
  reported_ = true;
  return fault_;
}

int HostPrinter::End() {
  if (fd_ >= 0) {
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!closed && fault_ == 0) fault_ = kWriteFault;
  }
  int result = fault_;
  if (pid_ > 0) {
    const int r = Reap();
    if (r == kPrinterBusy) return r;
    if (result == 0) result = r;
  }
  Release();
  return reported_ ? 0 : result;
}

void HostPrinter::Cancel() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  Release();
}

pollfd HostPrinter::WaitOn() const {
  if (fd_ >= 0) return {fd_, POLLOUT, 0};
  if (pid_ > 0 && pidfd_ >= 0) return {pidfd_, POLLIN, 0};
  return {-1, 0, 0};
}

int HostPrinter::Reap() {
  siginfo_t ended{};
  int r;
  do {
    r = waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT);
  } while (r < 0 && errno == EINTR);
  if (r == 0 && ended.si_pid == 0) return kPrinterBusy;
  // The command has ended: what it started in its group (a job put in the
  // background) goes with it, while the command's unreaped end still keeps
  // the group's number from being given to another process.
  if (r == 0) kill(-pid_, SIGKILL);
  int status = 0;
  pid_t w;
  do {
    w = waitpid(pid_, &status, 0);
  } while (w < 0 && errno == EINTR);
  pid_ = -1;
  SetPrinterGroup(0);
  if (r < 0 || w < 0) return kWriteFault;
  if (WIFEXITED(status) &&
      (WEXITSTATUS(status) == kNotFound || WEXITSTATUS(status) == kNotExecutable))
    return kNotReady;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : kWriteFault;
}

void HostPrinter::Release() {
  if (pidfd_ >= 0) {
    close(pidfd_);
    pidfd_ = -1;
  }
  if (pid_ <= 0) SetPrinterGroup(0);
  if (pipeIgnored_) {
    sigaction(SIGPIPE, &oldPipe_, nullptr);
    pipeIgnored_ = false;
  }
}

}  // namespace pc::term

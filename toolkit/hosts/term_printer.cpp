#include "toolkit/hosts/term_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Runs the command with the job on its input; its own output is kept off the screen.
// A command that cannot start is a printer that is not ready; one that fails
// or stops reading is a write fault.
int PipeTo(const std::string& command, std::string_view bytes) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return kNotReady;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return kNotReady;
  }
  if (pid == 0) {
    dup2(fds[0], 0);
    close(fds[0]);
    close(fds[1]);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  // A command that stops reading must not end the program.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  bool ok = WriteAll(fds[1], bytes);
  close(fds[1]);
  sigaction(SIGPIPE, &old, nullptr);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && (WEXITSTATUS(status) == kNotFound || WEXITSTATUS(status) == kNotExecutable))
    return kNotReady;
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : kWriteFault;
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
    p.kind = Kind::kCommand;
    p.where = v.substr(1);
  } else if (!v.empty()) {
    p.kind = Kind::kFile;
    p.where = v;
  } else if (std::string lpr = OnPath("lpr", searchPath); !lpr.empty()) {
    p.kind = Kind::kCommand;
    p.where = ShellQuoted(lpr);
  }
  return p;
}

uint8_t HostPrinter::Status() const {
  if (kind == Kind::kNone || (kind == Kind::kFile && !Writable(where)))
    return kPrinterIoError;  // not selected
  return kPrinterSelected | kPrinterNotBusy;
}

int HostPrinter::Write(std::string_view bytes) const {
  switch (kind) {
    case Kind::kNone:
      return kNotReady;
    case Kind::kCommand:
      return PipeTo(where, bytes);
    case Kind::kFile: {
      int fd = open(where.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd < 0) return kNotReady;
      bool ok = WriteAll(fd, bytes);
      if (close(fd) != 0) ok = false;
      return ok ? 0 : kWriteFault;
    }
  }
  return kWriteFault;
}

}  // namespace pc::term

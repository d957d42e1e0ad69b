#include "toolkit/hosts/line_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "toolkit/hosts/line_output.h"

namespace pc {
namespace {

// Signal handlers cannot reach the host through the program, so the one host
// of the process is known here for them alone.
LineHost* g_host = nullptr;
volatile sig_atomic_t g_interrupt = 0;
// The file a signal that ends the program deletes: the program's unfinished
// output, which no exit step will get to remove.
char g_scratch[4096] = "";

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGSEGV, SIGABRT};

void OnFatal(int sig) {
  if (g_scratch[0] != '\0') ::unlink(g_scratch);
  if (g_host != nullptr) g_host->RestoreTerminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// An interrupt from outside is taken as Ctrl-Break, as Ctrl+C on the keyboard is.
void OnInterrupt(int) {
  g_interrupt = 1;
}

uint64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

LineHost::LineHost() {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  tty_ = fd_ >= 0 && ::isatty(fd_) && ::tcgetattr(fd_, &saved_) == 0;
  if (!tty_) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = STDIN_FILENO;
  }
  g_host = this;
  for (int sig : kFatalSignals) ::signal(sig, OnFatal);
  ::signal(SIGINT, OnInterrupt);
}

LineHost::~LineHost() {
  RestoreTerminal();
  for (int sig : kFatalSignals) ::signal(sig, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
  g_scratch[0] = '\0';
  g_host = nullptr;
  if (tty_) ::close(fd_);
}

void LineHost::EnterRawMode() {
  // A background job leaves the terminal to the foreground.
  if (!tty_ || raw_ || ::tcgetpgrp(fd_) != ::getpgrp()) return;
  termios t = saved_;
  t.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  t.c_iflag &= ~(IXON | ICRNL | INLCR | BRKINT | ISTRIP);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // Output processing stays on: the console's own CR LF reach the terminal unchanged.
  if (::tcsetattr(fd_, TCSANOW, &t) == 0) raw_ = true;
}

void LineHost::RestoreTerminal() {
  if (raw_) ::tcsetattr(fd_, TCSANOW, &saved_);
  raw_ = false;
}

uint32_t LineHost::Ticks() {
  const auto now = std::chrono::system_clock::now();
  const time_t secs = std::chrono::system_clock::to_time_t(now);
  tm local{};
  ::localtime_r(&secs, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const uint64_t day = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 1000ull +
                       static_cast<uint64_t>(ms.count() % 1000);
  return static_cast<uint32_t>(day * kTicksPerDay / 86400000ull) % kTicksPerDay;
}

void LineHost::ScratchFile(const std::string& hostPath) {
  // The signals that read the name never see half of it.
  sigset_t fatal, old;
  sigemptyset(&fatal);
  for (int sig : kFatalSignals) sigaddset(&fatal, sig);
  ::sigprocmask(SIG_BLOCK, &fatal, &old);
  if (hostPath.size() < sizeof g_scratch) {
    std::memcpy(g_scratch, hostPath.c_str(), hostPath.size() + 1);
  } else {
    g_scratch[0] = '\0';
  }
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Returns whether bytes were read.
bool LineHost::ReadInput(int waitMs) {
  if (ended_) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, waitMs) <= 0) return false;
  uint8_t buf[256];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    if (!tty_) ended_ = true;
    return false;
  }
  const uint64_t now = NowMs();
  for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buf[i], now, input_);
  return n > 0;
}

// Hands decoded keys (and an outside interrupt) to the keyboard buffer.
void LineHost::Hand(Pc& pc) {
  if (g_interrupt) {
    g_interrupt = 0;
    pc.PushKey(term::KeyOfByte(3));
  }
  // At the end of the input nothing more can complete a sequence.
  decoder_.Expire(ended_ ? UINT64_MAX : NowMs(), input_);
  for (const term::TermInput& in : input_)
    if (in.kind == term::TermInput::Kind::kKey) pc.PushKey(in.key);  // no mouse here
  input_.clear();
}

void LineHost::Poll(Pc& pc, bool mayBlock) {
  EnterRawMode();
  int wait = 0;
  if (mayBlock && !ended_) {
    // Wait no longer than a timer tick, or than a lone Esc needs to be decided.
    wait = 55;
    if (decoder_.Waiting()) {
      uint64_t now = NowMs(), due = decoder_.Deadline();
      wait = due > now ? static_cast<int>(due - now) : 0;
    }
    // Input that gave no key (a stream of NUL bytes, say) is always ready:
    // the wait passes before it is read again, so that waiting never spins.
    if (fruitless_) {
      ::poll(nullptr, 0, wait);
      wait = 0;
    }
  }
  // Standard input is read for keys only while the program waits for one:
  // it may be the text the converter is reading.
  const size_t before = pc.KeysWaiting();
  const bool read = (tty_ || mayBlock) && ReadInput(wait);
  Hand(pc);
  fruitless_ = read && pc.KeysWaiting() == before;
  if (ended_ && mayBlock && pc.KeysWaiting() == 0) pc.PushKey(term::KeyOfByte(13));
}

void LineHost::Delay(Pc&, uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void LineHost::ConsoleOut(std::string_view bytes) {
  if (g_interrupt && pc_ != nullptr) {
    g_interrupt = 0;
    pc_->PushKey({3, 0x46});
  }
  const std::string shown = TerminalText(bytes, pc_ != nullptr && pc_->console.utf8);
  bytes = shown;
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write: the output is lost, the program goes on
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace pc

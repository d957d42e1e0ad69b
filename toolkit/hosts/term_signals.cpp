#include "toolkit/hosts/term_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace pc::term {
namespace {

// Fixed storage: the handlers may only touch memory that never moves.
struct RestoreState {
  char bytes[512];
  size_t length = 0;
  termios modes{};
  volatile sig_atomic_t armed = 0;
  bool exitHookSet = false;
};
RestoreState gRestore;
std::atomic<unsigned> gPending{0};
volatile sig_atomic_t gEndSignal = 0;
volatile sig_atomic_t gPrinterGroup = 0;

// A fault is the thread's own: it is never held back.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process, save the three
// that end it through its exit steps; the real-time signals come on top.
constexpr int kOutsideEndingSignals[] = {
    SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kEndRequestSignals[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kNotedSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// The signals that end the process at once, the terminal given back first:
// the crash signals when crashes is set, and those from outside.
template <typename Fn>
void ForEachEndingSignal(bool crashes, Fn fn) {
  if (crashes)
    for (int sig : kCrashSignals) fn(sig);
  for (int sig : kOutsideEndingSignals) fn(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) fn(sig);
}

void WriteRestore() {
  size_t done = 0;
  while (done < gRestore.length) {
    ssize_t n = write(STDOUT_FILENO, gRestore.bytes + done, gRestore.length - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gRestore.modes);
}

void OnEndingSignal(int sig) {
  if (gPrinterGroup > 0) kill(-static_cast<pid_t>(gPrinterGroup), SIGKILL);
  if (gRestore.armed) {
    gRestore.armed = 0;
    WriteRestore();
  }
  // With the default action back, the signal ends the process once this
  // handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

// The first request ends the program through its exit steps, at the next
// poll; a second one while it ends ends it at once.
void OnEndRequest(int sig) {
  if (gEndSignal == 0) {
    gEndSignal = sig;
    gPending.fetch_or(sig == SIGHUP ? kSignalHangUp : kSignalStop);
    return;
  }
  if (sig == SIGHUP && gEndSignal == SIGHUP) return;
  OnEndingSignal(sig);
}

void OnNotedSignal(int sig) {
  unsigned bit = sig == SIGWINCH ? kSignalResize : sig == SIGTSTP ? kSignalSuspend : kSignalResumed;
  gPending.fetch_or(bit);
}

void AtExit() {
  if (gRestore.armed) {
    gRestore.armed = 0;
    WriteRestore();
  }
}

void SetHandler(int sig, void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

void ArmTerminalRestore(std::string_view restoreBytes, const termios& shellModes) {
  gRestore.length = std::min(restoreBytes.size(), sizeof gRestore.bytes);
  std::memcpy(gRestore.bytes, restoreBytes.data(), gRestore.length);
  gRestore.modes = shellModes;
  gRestore.armed = 1;
  gPending = 0;
  if (!gRestore.exitHookSet) {
    std::atexit(AtExit);
    gRestore.exitHookSet = true;
  }
  ForEachEndingSignal(true, [](int sig) { SetHandler(sig, OnEndingSignal, SA_RESETHAND); });
  // No SA_RESTART: a wait for input wakes up to act on the signal.
  for (int sig : kEndRequestSignals) SetHandler(sig, OnEndRequest, 0);
  for (int sig : kNotedSignals) SetHandler(sig, OnNotedSignal, 0);
}

void DisarmTerminalRestore() {
  gRestore.armed = 0;
  ForEachEndingSignal(true, [](int sig) { SetHandler(sig, SIG_DFL, 0); });
  for (int sig : kEndRequestSignals) SetHandler(sig, SIG_DFL, 0);
  for (int sig : kNotedSignals) SetHandler(sig, SIG_DFL, 0);
}

void RestoreTerminalNow() {
  WriteRestore();
}

unsigned TakePendingSignals() {
  return gPending.exchange(0);
}

int EndingSignal() {
  return gEndSignal;
}

namespace {

// The signal's own action, as if no handler had been set: unblocked and raised.
void RaiseByDefault(int sig) {
  SetHandler(sig, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

void EndBySignal(int sig) {
  RaiseByDefault(sig);
  // A signal whose default action does not end the process.
  _exit(128 + sig);
}

void SetPrinterGroup(pid_t group) {
  gPrinterGroup = group;
}

void HoldSignals(sigset_t& saved) {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndingSignal(false, [&set](int sig) { sigaddset(&set, sig); });
  for (int sig : kEndRequestSignals) sigaddset(&set, sig);
  for (int sig : kNotedSignals) sigaddset(&set, sig);
  pthread_sigmask(SIG_BLOCK, &set, &saved);
}

void ReleaseSignals(const sigset_t& saved) {
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

bool TerminalThere() {
  termios t{};
  return tcgetattr(STDIN_FILENO, &t) == 0;
}

void StopProcess() {
  RaiseByDefault(SIGTSTP);
  SetHandler(SIGTSTP, OnNotedSignal, 0);
  gPending.fetch_and(~(kSignalSuspend | kSignalResumed));
}

}  // namespace pc::term

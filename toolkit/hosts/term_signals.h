// Giving the terminal back on every way out. Signal handlers can reach no
// per-run record, so what they need (the bytes that undo the program's
// terminal modes and the shell's tty settings) is kept here, once per process.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace pc::term {

// Signals that the host acts on at its next poll.
enum PendingSignal : unsigned {
  kSignalResize = 1,   // SIGWINCH
  kSignalSuspend = 2,  // SIGTSTP from outside (Ctrl+Z itself arrives as a key)
  kSignalResumed = 4,  // SIGCONT
  kSignalHangUp = 8,   // SIGHUP: the terminal is gone; the program ends
  kSignalStop = 16,    // SIGTERM or SIGINT from outside: the program ends
};

// Installs the handlers: the first SIGHUP, SIGTERM or SIGINT, and SIGWINCH,
// SIGTSTP and SIGCONT, are noted for the next poll; every other signal whose
// default action ends the process (SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, the
// crash signals, ...) gives the terminal back and ends the process by the
// same signal. A second SIGTERM or SIGINT, or a SIGHUP after one of them,
// ends the process at once in that way; a SIGHUP after a SIGHUP is the same
// hang-up told again (the shell and the system each pass it on). The restore
// bytes are also sent when the process exits without closing the host.
void ArmTerminalRestore(std::string_view restoreBytes, const termios& shellModes);
// After a normal close: the handlers go, the exit hook does nothing.
void DisarmTerminalRestore();
// Sends the restore bytes and puts back the shell's tty settings now.
void RestoreTerminalNow();
// The PendingSignal bits noted since the last call.
unsigned TakePendingSignals();
// Stops the process as Ctrl+Z does at a shell, returning when it is continued.
void StopProcess();
// The first SIGHUP, SIGTERM or SIGINT the process got, 0 for none.
int EndingSignal();
// Ends the process by the signal, with its default action, so that the
// parent sees it.
[[noreturn]] void EndBySignal(int sig);
// The process group of a running printer command (0 for none): a signal that
// ends the process at once ends that group too.
void SetPrinterGroup(pid_t group);
// Holds back, in the calling thread and in threads it starts, the signals that
// come from outside (all the handled ones but the crash signals), so that
// none acts while the terminal is half set up; saved gets the mask before.
void HoldSignals(sigset_t& saved);
// Puts the mask back: a signal held meanwhile is acted on now.
void ReleaseSignals(const sigset_t& saved);
// Whether the terminal of standard input is still there (not hung up).
bool TerminalThere();

}  // namespace pc::term

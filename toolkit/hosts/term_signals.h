// Giving the terminal back on every way out. Signal handlers can reach no
// per-run record, so what they need (the bytes that undo the program's
// terminal modes and the shell's tty settings) is kept here, once per process.
#pragma once

#include <termios.h>

#include <string_view>

namespace pc::term {

// Signals that the host acts on at its next poll.
enum PendingSignal : unsigned {
  kSignalResize = 1,   // SIGWINCH
  kSignalSuspend = 2,  // SIGTSTP from outside (Ctrl+Z itself arrives as a key)
  kSignalResumed = 4,  // SIGCONT
};

// Installs the handlers: SIGINT, SIGTERM, SIGHUP, SIGQUIT and the crash
// signals give the terminal back and end the process by the same signal;
// SIGWINCH, SIGTSTP and SIGCONT are noted for the next poll. The restore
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

}  // namespace pc::term

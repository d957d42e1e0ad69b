// The host printer behind LPT1: a file that each job is appended to, or a
// command that each job is piped to ("|lpr"). Without LPT1, lpr when it is on
// the search path; otherwise there is no printer. A job goes out as it is
// written, and no step of it waits: what would wait answers kPrinterBusy,
// and WaitOn tells what to watch until the job can go on.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::term {

struct HostPrinter {
  enum class Kind { kNone, kFile, kCommand };
  // lpt1: the value of LPT1 (null when unset); searchPath: the value of PATH,
  // searched for lpr when the printer is first used, not before.
  static HostPrinter Choose(const char* lpt1, const char* searchPath);
  // The printer BIOS status byte: selected and not busy, or not selected
  // (no printer, an empty command, or a file that cannot be written).
  uint8_t Status();
  // What the printer is: a file, a command or none.
  Kind kind() {
    FindLpr();
    return kind_;
  }

  // One job. Start opens the file or starts the command (in a process group
  // of its own) without waiting; a failure shows at the first write.
  void Start();
  // 0 with the bytes taken (maybe fewer than given); kPrinterBusy when none
  // can go now; 2 (not ready) when the file cannot be opened (it is tried
  // again at the next write) or the command cannot start; 10 (write fault)
  // when a write fails or the command stops reading.
  int Write(std::string_view bytes, size_t& taken);
  // Closes the job: kPrinterBusy while a command has not ended; then 0, or
  // the command's failure (2 when it could not start, 10 otherwise). Once the
  // command has ended, whatever it left running in its group is ended too.
  int End();
  // Ends the job at once; a command's whole process group is ended.
  void Cancel();
  // What a wait for the job watches; fd -1 when there is nothing to watch.
  pollfd WaitOn() const;

 private:
  bool OpenTarget();
  void StartCommand();
  int Reap();  // kPrinterBusy while the command runs, then its result (its group ended)
  void Release();

  void FindLpr();

  Kind kind_ = Kind::kNone;
  std::string where_;     // the file path or the shell command
  bool findLpr_ = false;  // lpr is still to be looked for on searchPath_
  std::string searchPath_;
  int fd_ = -1;            // the file, or the command's input
  pid_t pid_ = -1;         // the command, its process group too
  int pidfd_ = -1;         // readable once the command has ended (-1 where unsupported)
  int fault_ = 0;          // the job failed for good: each later write fails so
  bool reported_ = false;  // a failure went out with a write; the close does not repeat it
  bool pipeIgnored_ = false;
  struct sigaction oldPipe_ {};
};

}  // namespace pc::term

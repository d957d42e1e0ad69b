// The host printer behind LPT1: a file that each job is appended to, or a
// command that each job is piped to ("|lpr"). Without LPT1, lpr when it is on
// the search path; otherwise there is no printer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::term {

struct HostPrinter {
  enum class Kind { kNone, kFile, kCommand };
  Kind kind = Kind::kNone;
  std::string where;  // the file path or the shell command

  // lpt1: the value of LPT1 (null when unset); searchPath: the value of PATH.
  static HostPrinter Choose(const char* lpt1, const char* searchPath);
  // The printer BIOS status byte: selected and not busy, or not selected
  // (no printer, or a file that cannot be written).
  uint8_t Status() const;
  // Sends one job: 0; 2 (not ready) when the file cannot be opened or the
  // command cannot start; 10 (write fault) when a write fails or the command
  // ends with a failure.
  int Write(std::string_view bytes) const;
};

}  // namespace pc::term

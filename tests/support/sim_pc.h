// Starts a program in-process on a simulated PC and reads back what it did:
// the 80x25 screen (text and attributes), the cursor, the files in its working
// folder (a fresh temporary folder per machine), the printer and the exit status.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/hosts/sim_host.h"
#include "toolkit/platform/pc.h"

namespace sim {

class SimPc {
 public:
  explicit SimPc(pc::MachineSetup setup = {});
  // On a host of the test's own kind (a SimHost that also records, say).
  explicit SimPc(std::unique_ptr<pc::SimHost> host);
  ~SimPc();

  pc::SimHost& host() { return *host_; }
  pc::Pc& pc() { return *pc_; }
  const std::string& dir() const { return dir_; }  // the working folder

  void SetArgs(std::vector<std::string> args);
  void SetEnv(const std::string& name, const std::string& value);
  // The program's own file; default: dir()/KORVU.EXE (need not exist).
  void SetProgramPath(const std::string& path);

  // Runs main to its end. A script that runs out of input fails the test
  // (and returns -1). Returns the exit status.
  int Run(int (*main)(pc::Pc&));

  // Files, relative to dir().
  void WriteFile(const std::string& name, std::string_view bytes);
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Screen: rows and columns 1-based.
  std::string Row(int row) const;      // the 80 code page 437 bytes
  std::string RowUtf8(int row) const;  // the same as UTF-8, trailing blanks kept
  std::string Text() const;            // 25 UTF-8 rows, trailing blanks removed, '\n' after each
  uint8_t Char(int col, int row) const;
  uint8_t Attr(int col, int row) const;
  std::string AttrRow(int row) const;  // the 80 attribute bytes
  int CursorColumn() const;            // 1-based, from the BIOS cursor of page 0
  int CursorRow() const;
  uint16_t CursorShape() const;
  const std::string& Printed() const { return host_->printed; }

 private:
  std::string dir_;
  std::unique_ptr<pc::SimHost> host_;
  std::unique_ptr<pc::Pc> pc_;
};

}  // namespace sim

// A line-oriented host: the console is the byte stream on standard output,
// written as the program writes it, and the screen is never taken over. Keys
// come from the controlling terminal, read raw and without echo while the
// program runs; without a terminal they come from standard input, and once
// that has ended every key wait returns at once. No printer.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/hosts/term_keys.h"
#include "toolkit/platform/host.h"

namespace pc {

class LineHost : public Host {
 public:
  LineHost();
  ~LineHost() override;
  LineHost(const LineHost&) = delete;
  LineHost& operator=(const LineHost&) = delete;

  uint32_t Ticks() override;
  void Poll(Pc& pc, bool mayBlock) override;
  void Delay(Pc& pc, uint32_t ms) override;
  void ConsoleOut(std::string_view bytes) override;
  uint8_t PrinterStatus() override { return kPrinterTimeout | kPrinterIoError; }
  int PrinterWrite(std::string_view, size_t& taken) override {  // write fault
    taken = 0;
    return 10;
  }
  void ScratchFile(const std::string& hostPath) override;

  // The PC this host serves, so that an interrupt taken while the program only
  // writes reaches it as Ctrl-Break.
  void Attach(Pc* pc) { pc_ = pc; }

  // Puts the terminal back as it was found (also done on fatal signals).
  void RestoreTerminal();

 private:
  void EnterRawMode();
  bool ReadInput(int waitMs);
  void Hand(Pc& pc);

  Pc* pc_ = nullptr;
  int fd_ = -1;  // the terminal, or standard input
  bool tty_ = false;
  bool raw_ = false;
  bool ended_ = false;      // standard input has ended
  bool fruitless_ = false;  // the last input read gave no key
  termios saved_{};
  term::KeyDecoder decoder_;
  std::vector<term::TermInput> input_;
};

}  // namespace pc

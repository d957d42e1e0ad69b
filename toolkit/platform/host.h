// The edge of the PC: what differs between the terminal and the simulated
// host. The PC calls the host; the host feeds input back through the PC's
// Push/Host* operations. This is the one place with virtual dispatch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/platform/pc.h"

namespace pc {

// The file steps that a host may make fail.
enum class FileOp { kOpen, kCreate, kRead, kWrite, kSeek, kClose, kDelete, kSize, kRename };

// An injected fault: a DOS error code, or a short count for read and write.
struct FileFault {
  int code = 0;          // DOS error code, 0 for none
  int64_t shortBy = -1;  // >= 0: move at most this many bytes, no error code
};

// What the machine looks like when the program starts.
struct MachineSetup {
  Adapter adapter = Adapter::kVga;
  uint8_t startMode = 3;
  bool font8x8 = false;         // a 43/50-line variant of the start mode
  uint16_t equipment = 0x0020;  // bits 4-5: 0x30 monochrome, 0x20 colour 80x25
  bool mouse = true;
  bool blinkOn = true;         // mode-control byte bit 5 at start
  bool screenAccessOk = true;  // screen memory shows what the console wrote
  uint8_t activePage = 0;
  uint8_t dosMajor = 6;
};

class Host {
 public:
  virtual ~Host() = default;

  virtual MachineSetup Setup() { return {}; }
  // Local time of day in BIOS ticks (0 .. 1,573,039).
  virtual uint32_t Ticks() = 0;
  // The program is polling for input. When mayBlock, it has done no other
  // work since the last poll and the host may wait (briefly) for input or the
  // next tick; the simulated host advances its script here.
  virtual void Poll(Pc& pc, bool mayBlock) = 0;
  virtual void Delay(Pc& pc, uint32_t ms) = 0;
  // Screen memory or the cursor changed; a drawing host may draw now.
  virtual void Present(Pc&) {}
  // Screen memory may have changed while the program works on: a host may
  // leave it to the next wait when it drew moments ago. Every wait draws.
  virtual void PresentSoon(Pc& pc) { Present(pc); }
  // Console output bytes, for a host that shows the console as a line stream.
  virtual void ConsoleOut(std::string_view) {}
  virtual void Tone(unsigned /*hz*/) {}
  virtual void ToneOff() {}
  // Printer: the BIOS status byte, and the job of the device "lpt1", which
  // starts when the device is opened and goes to the printer as it is written.
  // The job's steps never wait: each answers 0, a critical-error code (2 not
  // ready, 10 write fault), or kPrinterBusy when the printer cannot go on yet;
  // the PC then waits through PrinterWait and asks again.
  virtual uint8_t PrinterStatus() = 0;
  virtual void PrinterStartJob() {}
  // taken: how many of the bytes the printer took (kPrinterBusy: none).
  virtual int PrinterWrite(std::string_view bytes, size_t& taken) = 0;
  // The device "lpt1" was closed: the job is complete once this answers.
  virtual int PrinterEndJob() { return 0; }
  // Ends the job at once (a command is ended); the steps after it do nothing.
  virtual void PrinterCancelJob() {}
  // Waits until the printer may go on, input comes or the next timer tick is
  // due, taking input and acting on signals as Poll does.
  virtual void PrinterWait(Pc& pc) { Poll(pc, true); }
  virtual FileFault Fault(FileOp, const std::string& /*hostPath*/) { return {}; }
  // The host file to delete should the process be ended by a signal ("" for none).
  virtual void ScratchFile(const std::string& /*hostPath*/) {}
  // Heap capacity for the run.
  virtual size_t HeapCapacity() { return Heap::kDefaultCapacity; }
};

// Printer status bits (printer BIOS function 2).
inline constexpr uint8_t kPrinterTimeout = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterNotBusy = 0x80;
// A printer step that cannot go on yet.
inline constexpr int kPrinterBusy = -1;

}  // namespace pc

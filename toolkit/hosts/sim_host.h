// The simulated host: deterministic, for tests and benchmarks. Keys and mouse
// actions come from a script, time moves only when the script or a delay says
// so, and every file, printer and heap step can be made to fail.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/platform/host.h"

namespace pc {

// Thrown when the program waits for input and the script has none left.
struct ScriptExhausted {
  std::string what;
};

class SimHost : public Host {
 public:
  explicit SimHost(MachineSetup setup = {}) : setup_(setup) {}

  MachineSetup& setup() { return setup_; }

  // --- Script. Each event is delivered when the program waits for input
  // (one event per waiting poll), after its own wait in ticks. Events queued
  // while TypeAhead is on are delivered at any poll, also while the program works.
  SimHost& Key(uint8_t ch, uint8_t scanCode = 0);
  SimHost& Keys(std::string_view chars);  // plain characters
  SimHost& Ext(uint8_t scanCode);         // an extended key: 0, then the scan code
  SimHost& AltLetter(char letter);
  SimHost& CtrlBreak();                  // Ctrl+C / Ctrl-Break: byte 3
  SimHost& MoveTo(int column, int row);  // pointer to a text cell (1-based)
  SimHost& Press(int button);            // 0 left, 1 right, at the pointer
  SimHost& Release(int button);
  SimHost& Click(int column, int row, int button = 0);  // move, press, release
  SimHost& Wheel(int notches);                          // negative: away from the user
  SimHost& Wait(uint32_t ticks);  // the next event comes this many ticks later
  // A signal from outside: the terminal hung up, or the system asks to stop.
  SimHost& HangUp();
  SimHost& Terminate();
  SimHost& TypeAhead(bool on = true);
  bool ScriptDone() const { return events_.empty(); }
  size_t EventsLeft() const { return events_.size(); }

  // --- Clock: local time of day in ticks.
  void SetTicks(uint32_t ticks) { now_ = static_cast<uint64_t>(ticks % kTicksPerDay) * kDayMs; }
  void AdvanceTicks(uint32_t n);
  uint32_t Ticks() override;

  // --- Faults. A fault hits the nth (1-based) matching step on a path whose
  // host name contains `nameHas` (case-blind), and the `times` - 1 after it.
  void FailFile(FileOp op, std::string nameHas, FileFault fault, int nth = 1, int times = 1);
  void SetPrinter(uint8_t status, int writeError = 0) {
    printerStatus_ = status;
    printerError_ = writeError;
  }
  // A printer command that reads its job slowly: it holds at most pipeBytes
  // bytes that it has not read, reads bytesPerTick of them a tick (0: it
  // hangs), and once the job is closed and read it ends endTicks ticks later
  // (-1: never).
  void SetSlowPrinter(size_t pipeBytes, size_t bytesPerTick, int endTicks) {
    slow_ = true;
    pipeBytes_ = pipeBytes;
    bytesPerTick_ = bytesPerTick;
    endTicks_ = endTicks;
  }
  // The heap capacity the PC takes when it is built; a PC that exists already
  // is changed through its own pc.heap.set_capacity.
  void SetHeapCapacity(size_t bytes) { heapCapacity_ = bytes; }

  // --- What the program did.
  std::string printed;  // bytes the printer received
  int endJobError = 0;  // what the printer answers when a job is closed
  int jobsStarted = 0, jobsEnded = 0, jobsCancelled = 0;
  std::vector<std::pair<unsigned, uint32_t>> tones;  // hz, at tick
  std::string consoleLog;                            // every console output byte
  uint64_t delayedMs = 0;

  // Host interface.
  MachineSetup Setup() override { return setup_; }
  void Poll(Pc& pc, bool mayBlock) override;
  void Delay(Pc& pc, uint32_t ms) override;
  void ConsoleOut(std::string_view s) override { consoleLog.append(s); }
  void Tone(unsigned hz) override;
  uint8_t PrinterStatus() override { return printerStatus_; }
  void PrinterStartJob() override;
  int PrinterWrite(std::string_view bytes, size_t& taken) override;
  int PrinterEndJob() override;
  void PrinterCancelJob() override;
  FileFault Fault(FileOp op, const std::string& hostPath) override;
  size_t HeapCapacity() override { return heapCapacity_; }

  // Idle polls allowed with an empty script before the run is failed.
  int idleLimit = 2000;

 private:
  enum class Kind { kKey, kMove, kPress, kRelease, kWheel, kEnd };
  struct Event {
    Kind kind;
    uint8_t a = 0, b = 0;
    uint32_t wait = 0;
    bool typeAhead = false;
    bool glued = false;  // delivered with the event before it
  };
  struct FaultRule {
    FileOp op;
    std::string nameHas;
    FileFault fault;
    int nth, times, seen = 0;
  };
  SimHost& Add(Event e);
  void PrinterRead();  // the slow command reads what the ticks since the last step allow
  void Deliver(Pc& pc, const Event& e);

  MachineSetup setup_;
  std::deque<Event> events_;
  uint32_t nextWait_ = 0;
  bool typeAhead_ = false;
  bool typeAheadOnce_ = false;
  int idle_ = 0;
  // The clock counts in units of which a millisecond holds kTicksPerDay and a
  // tick kDayMs, so that both advance it exactly and a tick is never skipped.
  static constexpr uint64_t kDayMs = 86400000ull;
  uint64_t now_ = 12ull * 3600 * 1000 * kTicksPerDay;  // noon
  std::vector<FaultRule> faults_;
  uint8_t printerStatus_ = kPrinterSelected | kPrinterNotBusy;
  int printerError_ = 0;
  bool slow_ = false;
  size_t pipeBytes_ = 0, bytesPerTick_ = 0, unread_ = 0;
  int endTicks_ = 0;
  uint64_t readAt_ = 0;  // the clock when the command last read
  int64_t endsAt_ = -1;  // the clock when the closed command ends
  bool jobOpen_ = false;
  size_t heapCapacity_ = Heap::kDefaultCapacity;
};

}  // namespace pc

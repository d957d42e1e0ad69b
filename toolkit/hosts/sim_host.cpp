/*
 * Plays a test script into the PC. Builder calls append events that carry the pending wait and
 * type-ahead flags, and Poll hands them out one waiting poll at a time while a fake clock
 * advances. The same clock, in units fine enough for whole milliseconds and whole ticks, paces a
 * slow printer whose pipe drains with time. Fault rules count matching file steps by path to
 * choose which of them fail, and tests read back what was printed, sounded and delayed.
 */
#include "toolkit/hosts/sim_host.h"

#include <algorithm>
#include <cctype>

#include "toolkit/platform/keys.h"

namespace pc {

// The accumulated Wait lands on this event and is reset; a glued event takes no wait and leaves it
// for the next unglued one. Wait(3) then Click gives the move 3, press and release 0.
SimHost& SimHost::Add(Event e) {
  e.wait = nextWait_;
  e.typeAhead = typeAhead_;
  e.glued = typeAheadOnce_;
  if (e.glued)
    e.wait = 0;
  else
    nextWait_ = 0;
  events_.push_back(e);
  return *this;
}

SimHost& SimHost::Key(uint8_t ch, uint8_t scanCode) {
  return Add({Kind::kKey, ch, scanCode});
}

SimHost& SimHost::Keys(std::string_view chars) {
  for (char c : chars) Key(static_cast<uint8_t>(c));
  return *this;
}

SimHost& SimHost::Ext(uint8_t scanCode) {
  return Key(0, scanCode);
}
SimHost& SimHost::AltLetter(char letter) {
  return Key(0, scan::LetterScan(letter));
}
SimHost& SimHost::CtrlBreak() {
  return Key(3, scan::kBreak);
}
SimHost& SimHost::MoveTo(int column, int row) {
  return Add({Kind::kMove, static_cast<uint8_t>(column), static_cast<uint8_t>(row)});
}
SimHost& SimHost::Press(int button) {
  return Add({Kind::kPress, static_cast<uint8_t>(button)});
}
SimHost& SimHost::Release(int button) {
  return Add({Kind::kRelease, static_cast<uint8_t>(button)});
}

SimHost& SimHost::Click(int column, int row, int button) {
  MoveTo(column, row);
  typeAheadOnce_ = true;  // the press and release come with the move
  Press(button);
  Release(button);
  typeAheadOnce_ = false;
  return *this;
}

// A byte cannot hold a negative, so a keeps the sign and b the size: -3 becomes a=1, b=3, and
// Deliver rebuilds -3.
SimHost& SimHost::Wheel(int notches) {
  const int n = notches < 0 ? -notches : notches;
  return Add({Kind::kWheel, static_cast<uint8_t>(notches < 0), static_cast<uint8_t>(n)});
}

SimHost& SimHost::Wait(uint32_t ticks) {
  nextWait_ += ticks;
  return *this;
}

SimHost& SimHost::TypeAhead(bool on) {
  typeAhead_ = on;
  return *this;
}

SimHost& SimHost::HangUp() {
  return Add({Kind::kEnd, static_cast<uint8_t>(EndRequest::kHangUp)});
}
SimHost& SimHost::Terminate() {
  return Add({Kind::kEnd, static_cast<uint8_t>(EndRequest::kTerminate)});
}

void SimHost::AdvanceTicks(uint32_t n) {
  now_ += static_cast<uint64_t>(n) * kDayMs;
}

// Each tick is kDayMs units, so this is the tick since midnight, wrapping at kTicksPerDay.
uint32_t SimHost::Ticks() {
  return static_cast<uint32_t>(now_ / kDayMs % kTicksPerDay);
}

void SimHost::Deliver(Pc& pc, const Event& e) {
  switch (e.kind) {
    case Kind::kKey:
      pc.PushKey({e.a, e.b});
      break;
    case Kind::kMove:
      // One-based text cells become pixels, 8 per cell: column 3 gives x 16.
      pc.HostMouseMove((e.a - 1) * 8, (e.b - 1) * 8);
      break;
    case Kind::kPress:
      pc.HostMouseButton(e.a, true);
      break;
    case Kind::kRelease:
      pc.HostMouseButton(e.a, false);
      break;
    case Kind::kWheel:
      pc.HostMouseWheel(e.a ? -e.b : e.b);
      break;
    case Kind::kEnd:
      pc.RequestEnd(static_cast<EndRequest>(e.a));
      break;
  }
}

// Type-ahead events need no waiting poll; at most one key is handed per poll, while mouse events
// before it go together.
void SimHost::Poll(Pc& pc, bool mayBlock) {
  // Events typed ahead arrive while the program works, without waiting.
  while (!events_.empty() && events_.front().typeAhead && events_.front().wait == 0) {
    Event e = events_.front();
    events_.pop_front();
    Deliver(pc, e);
    if (e.kind == Kind::kKey) return;
  }
  if (!mayBlock) return;
  // With the script empty each waiting poll advances one tick; more than idleLimit such polls in a
  // row throw, and any waiting poll that finds an event resets the count.
  if (events_.empty()) {
    // Time passes while the program waits, so a clock can tick.
    AdvanceTicks(1);
    if (++idle_ > idleLimit)
      throw ScriptExhausted{"the program waits for input and the script has none left"};
    return;
  }
  idle_ = 0;
  Event& front = events_.front();
  // A wait counts waiting polls, each one tick, so Wait(3) holds the event for three of them.
  if (front.wait > 0) {
    --front.wait;
    AdvanceTicks(1);
    return;
  }
  Event e = front;
  events_.pop_front();
  Deliver(pc, e);
  // A move, press and release of one click come together.
  while (!events_.empty() && events_.front().glued && events_.front().wait == 0) {
    Deliver(pc, events_.front());
    events_.pop_front();
  }
}

void SimHost::Delay(Pc&, uint32_t ms) {
  delayedMs += ms;
  now_ += static_cast<uint64_t>(ms) * kTicksPerDay;
}

void SimHost::Tone(unsigned hz) {
  tones.emplace_back(hz, Ticks());
}

void SimHost::PrinterStartJob() {
  ++jobsStarted;
  jobOpen_ = true;
  unread_ = 0;
  endsAt_ = -1;
  readAt_ = now_ / kDayMs;
}

// Drains bytesPerTick for each tick since the last read, never below zero: 10 a tick over 3 ticks
// drains up to 30.
void SimHost::PrinterRead() {
  const uint64_t tick = now_ / kDayMs;
  const uint64_t can = (tick - readAt_) * bytesPerTick_;
  unread_ -= static_cast<size_t>(std::min<uint64_t>(can, unread_));
  readAt_ = tick;
}

// A closed job answers 10; a slow printer takes only what fits its pipe and reports busy when
// nothing fits.
int SimHost::PrinterWrite(std::string_view bytes, size_t& taken) {
  taken = 0;
  if (!jobOpen_) return 10;
  if (printerError_) return printerError_;
  if (slow_) {
    PrinterRead();
    taken = std::min(bytes.size(), pipeBytes_ - unread_);
    if (taken == 0 && !bytes.empty()) return kPrinterBusy;
    unread_ += taken;
  } else {
    taken = bytes.size();
  }
  printed.append(bytes.substr(0, taken));
  return 0;
}

// A slow job stays busy until its pipe is empty; the first call after that fixes the end at
// endTicks later (at tick 100 with 2, done at 102), and -1 stays busy for good.
int SimHost::PrinterEndJob() {
  if (slow_ && jobOpen_) {
    PrinterRead();
    if (unread_ > 0 || endTicks_ < 0) return kPrinterBusy;
    const auto tick = static_cast<int64_t>(now_ / kDayMs);
    if (endsAt_ < 0) endsAt_ = tick + endTicks_;
    if (tick < endsAt_) return kPrinterBusy;
  }
  jobOpen_ = false;
  ++jobsEnded;
  return endJobError;
}

void SimHost::PrinterCancelJob() {
  if (!jobOpen_) return;
  jobOpen_ = false;
  ++jobsCancelled;
}

void SimHost::FailFile(FileOp op, std::string nameHas, FileFault fault, int nth, int times) {
  for (char& c : nameHas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  faults_.push_back({op, std::move(nameHas), fault, nth, times});
}

// Rules are tried in the order added with a case-blind substring match; the first whose window
// covers this step wins, and later rules are not counted for it. With nth 2 and times 3, steps 2
// to 4 fail.
FileFault SimHost::Fault(FileOp op, const std::string& hostPath) {
  std::string up = hostPath;
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (FaultRule& f : faults_) {
    if (f.op != op || up.find(f.nameHas) == std::string::npos) continue;
    int n = ++f.seen;
    if (n >= f.nth && n < f.nth + f.times) return f.fault;
  }
  return {};
}

}  // namespace pc

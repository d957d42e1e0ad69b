#include "toolkit/platform/pc.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "toolkit/platform/host.h"

namespace pc {

Pc::Pc(Host& host) : host_(host) {
  // A write past the file-size limit is a short write, as on a full disk,
  // never the end of the process with its files half written.
  signal(SIGXFSZ, SIG_IGN);
  MachineSetup s = host.Setup();
  SetBdaWord(bda::kEquipment, s.equipment);
  SetBdaByte(bda::kVideoMode, s.startMode);
  SetBdaWord(bda::kColumnsWord, kColumns);
  SetBdaWord(bda::kCursorShape, s.startMode == 7 ? 0x0B0C : 0x0607);
  SetBdaByte(bda::kActivePage, s.activePage);
  SetBdaWord(bda::kCrtPort, s.startMode == 7 ? 0x3B4 : 0x3D4);
  SetBdaByte(bda::kModeControl, s.blinkOn ? 0x29 : 0x09);
  // Only EGA and VGA keep the rows byte; the older adapters leave it 0.
  if (s.adapter == Adapter::kEga || s.adapter == Adapter::kVga)
    SetBdaByte(bda::kRowsMinusOne, s.font8x8 ? (s.adapter == Adapter::kVga ? 49 : 42) : 24);
  adapter_ = s.adapter;
  screenAccessOk_ = s.screenAccessOk;
  dosMajor = s.dosMajor;
  deliveredTicks_ = host.Ticks();
  SetBdaDword(bda::kTickCount, deliveredTicks_);
  vectors_[0x10] = {&Pc::BiosVideoHandler, this};
  vectors_[0x1C] = {&Pc::IretHandler, this};
  vectors_[0x17] = {&Pc::IretHandler, this};
  mouse.installed = s.mouse;
  if (s.mouse) vectors_[0x33] = {&Pc::MouseDriverHandler, this};
  heap.set_capacity(host.HeapCapacity());
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) cwd_ = buf;
  // Fill screen memory with blanks in light grey, as a booted PC shows it.
  for (int i = 0; i < kScreenBytes; i += 2) {
    screen_[i] = ' ';
    screen_[i + 1] = 0x07;
  }
}

Pc::~Pc() {
  for (auto& f : files_)
    if (f.fd >= 0) ::close(f.fd);
}

uint16_t Pc::BdaWord(int off) const {
  return bda_[off] | (bda_[off + 1] << 8);
}
uint32_t Pc::BdaDword(int off) const {
  return BdaWord(off) | (static_cast<uint32_t>(BdaWord(off + 2)) << 16);
}
void Pc::SetBdaWord(int off, uint16_t v) {
  bda_[off] = v & 0xFF;
  bda_[off + 1] = v >> 8;
}
void Pc::SetBdaDword(int off, uint32_t v) {
  SetBdaWord(off, v & 0xFFFF);
  SetBdaWord(off + 2, v >> 16);
}

uint16_t Pc::ScreenSegment() const {
  if (adapter_ == Adapter::kMda || (BdaByte(bda::kVideoMode) & 0x7F) == 7) return 0xB000;
  return 0xB800;
}

uint8_t* Pc::Segment(uint16_t seg) {
  if (seg == 0x40) return bda_.data();
  // A display that shows another page (or no memory at all) leaves direct
  // accesses in memory that no one sees.
  if (seg == ScreenSegment() && screenAccessOk_ && BdaByte(bda::kActivePage) == 0) {
    screenDirty = true;
    return screen_.data();
  }
  return offscreen_.data();
}

void Pc::PokeCell(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 1 || col > kColumns || row < 1 || row > kRows) return;
  uint8_t* m = Segment(ScreenSegment());
  int i = ((row - 1) * kColumns + col - 1) * 2;
  m[i] = ch;
  m[i + 1] = attr;
}

uint8_t Pc::CellChar(int col, int row) const {
  return screen_[((row - 1) * kColumns + col - 1) * 2];
}
uint8_t Pc::CellAttr(int col, int row) const {
  return screen_[((row - 1) * kColumns + col - 1) * 2 + 1];
}

void Pc::Interrupt(uint8_t n, Regs& r) {
  Vector v = vectors_[n];
  if (!v.IsNull()) v.fn(v.ctx, r);
}

void Pc::IretHandler(void*, Regs&) {}

bool Pc::BlinkEnabled() const {
  return (BdaByte(bda::kModeControl) & 0x20) != 0;
}

// --- Time ----------------------------------------------------------------

void Pc::Poll() {
  if (inTick_) return;
  uint32_t now = host_.Ticks();
  if (now == deliveredTicks_) return;
  uint32_t diff = (now + kTicksPerDay - deliveredTicks_) % kTicksPerDay;
  deliveredTicks_ = now;
  // After a long pause (a suspended terminal) the hooks see a few ticks, and
  // the count jumps to the time of day.
  uint32_t deliver = diff > 36 ? 36 : diff;
  SetBdaDword(bda::kTickCount, (now + kTicksPerDay - deliver) % kTicksPerDay);
  for (uint32_t i = 0; i < deliver; ++i) DeliverTick();
}

void Pc::DeliverTick() {
  uint32_t count = TickCount() + 1;
  if (count >= kTicksPerDay) {
    count = 0;
    SetBdaByte(bda::kMidnight, 1);
  }
  SetBdaDword(bda::kTickCount, count);
  inTick_ = true;
  Regs r;
  Interrupt(0x1C, r);
  inTick_ = false;
}

void Pc::Delay(uint32_t ms) {
  host_.Delay(*this, ms);
  Poll();
}

void Pc::Sound(unsigned hz) {
  host_.Tone(hz);
}
void Pc::NoSound() {
  host_.ToneOff();
}

uint8_t Pc::PrinterStatus() {
  return host_.PrinterStatus();
}

// --- Ending --------------------------------------------------------------

void Pc::EndProgram(int status) {
  // An end requested from inside an exit step ends that step only.
  if (ending) throw ProgramEnd{exitCode};
  ending = true;
  exitCode = status;
  while (!exitProc.IsNull()) {
    ExitLink step = exitProc;
    exitProc = {};
    try {
      step.fn(step.ctx);
    } catch (const ProgramEnd&) {
    }
  }
  if (!errorAddr.empty()) {
    console.checkBreak = false;
    ConsoleWrite("Runtime error " + std::to_string(exitCode) + " at " + errorAddr + "\r\n");
  }
  host_.Present(*this);
  throw ProgramEnd{exitCode};
}

void Pc::RequestEnd(EndRequest why) {
  // A hang-up stays the reason: the terminal does not come back.
  if (endRequest != EndRequest::kHangUp) endRequest = why;
  if (!ending) EndProgram(0);
}

void Pc::RunError(int code, std::string_view where) {
  errorAddr = where.empty() ? "?" : std::string(where);
  EndProgram(code);
}

void Pc::CheckBreak() {
  if (!breakPending || !console.checkBreak) return;
  breakPending = false;
  FlushKeys();
  console.checkBreak = false;
  ConsoleWrite("^C\r\n");
  EndProgram(255);
}

int RunProgram(Pc& pc, int (*main)(Pc&)) {
  try {
    int status = main(pc);
    pc.EndProgram(status);
  } catch (const ProgramEnd& e) {
    return e.status;
  }
}

}  // namespace pc

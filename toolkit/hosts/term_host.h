// The terminal host: the PC's screen memory drawn on the user's terminal with
// ncursesw (alternate screen, code page 437 as Unicode, only changed cells
// sent), terminal keys and mouse reports fed to the PC's keyboard and mouse,
// the host clock as BIOS ticks, and the printer behind LPT1.
#pragma once

#include <poll.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "toolkit/hosts/term_attrs.h"
#include "toolkit/hosts/term_draw.h"
#include "toolkit/hosts/term_info.h"
#include "toolkit/hosts/term_keys.h"
#include "toolkit/hosts/term_printer.h"
#include "toolkit/platform/host.h"

namespace pc {

class TermHost : public Host {
 public:
  // programName starts the one-line error messages.
  explicit TermHost(std::string programName);
  ~TermHost() override;
  TermHost(const TermHost&) = delete;
  TermHost& operator=(const TermHost&) = delete;

  // Takes over the terminal. Without a usable terminal, returns false with a
  // one-line message for standard error and leaves the terminal untouched.
  bool Open(std::string& error);
  // Gives the terminal back as it was; safe to call twice.
  void Close();

  MachineSetup Setup() override;
  uint32_t Ticks() override;
  void Poll(Pc& pc, bool mayBlock) override;
  void Delay(Pc& pc, uint32_t ms) override;
  void Present(Pc& pc) override;
  // At most one drawing a frame while the program is busy: the screens it
  // passes through on its way to the next wait need not all be sent.
  void PresentSoon(Pc& pc) override;
  uint8_t PrinterStatus() override { return printer_.Status(); }
  void PrinterStartJob() override { printer_.Start(); }
  int PrinterWrite(std::string_view bytes, size_t& taken) override {
    return printer_.Write(bytes, taken);
  }
  int PrinterEndJob() override { return printer_.End(); }
  void PrinterCancelJob() override { printer_.Cancel(); }
  void PrinterWait(Pc& pc) override;

 private:
  // also: a descriptor the wait watches too (the printer), or null.
  void ReadInput(Pc& pc, int waitMs, const pollfd* also = nullptr);
  void Decode(int waitMs, const pollfd* also = nullptr);
  bool Drain(Pc& pc);  // whether anything went in
  void Deliver(Pc& pc, const term::TermInput& in);
  void DeliverMouse(Pc& pc, const term::MouseReport& m);
  void ActOnSignals(Pc& pc);
  int KeyWaitMs() const;  // until the next tick, or sooner for a key sequence due
  bool LeaveDeadTerminal();
  void Resize();
  void Suspend();
  void Reenter();
  bool TooSmall() const;
  void WaitForSize(Pc& pc);
  short MapPair(const term::CellLook& look, unsigned& attrs);
  void WriteRaw(std::string_view bytes);
  void ClearInOwnColours();
  void Refresh();
  void StartTerminal();
  // Tells the start thread to start curses (once the terminal is checked and
  // its restore is armed) or to end at once.
  void Go(bool start);
  bool AwaitGo();  // whether to start
  // Whether curses has started, after which it is this thread's; with wait,
  // waits for it. A start that failed ends the process with a message.
  bool AwaitStart(bool wait);
  // Lets the start thread end, once it is done with what it was handed, and joins it.
  void EndStarter();

  std::string name_;
  bool open_ = false;
  bool mouse_ = false;         // the terminal sends mouse reports
  bool cursorStyles_ = false;  // the terminal can change the cursor's shape
  bool altAsEsc_ = false;      // an xterm-like terminal, asked to send Alt as a leading Esc
  term::TermTraits traits_;    // how attributes are shown (term_attrs.h)
  std::string styleCap_, styleReset_;
  bool hungUp_ = false;  // the terminal hung up: nothing is drawn or read any more
  // Mouse reports and Alt as Esc are switched on after the next refresh.
  bool mouseOnPending_ = false;
  bool altOnPending_ = false;
  bool altSaved_ = false;  // the user's Alt setting is saved and ours is in force
  // The last mouse report's cell: a report at the same cell is no move.
  int mouseColumn_ = -1, mouseRow_ = -1;
  int shownWidth_ = 0, shownHeight_ = 0;  // the size the enlarge request was shown for
  std::vector<bool> pairReady_;
  // What each look (colours and blink) came to: a screen holds few looks, so
  // each is mapped once, to the curses cell (a cchar_t) setcchar makes for
  // its attributes and pair; a cell of any glyph is that cell, glyph put in.
  struct DrawnLook {
    bool known = false;
    alignas(8) std::array<unsigned char, 32> cell{};
  };
  std::array<DrawnLook, 512> looks_{};
  const DrawnLook& DrawnLookOf(const term::CellLook& look);
  void* screen_ = nullptr;  // the curses SCREEN
  term::ScreenShadow shadow_;
  term::ShownRows rows_;  // the PC rows the terminal shows, as last drawn
  term::KeyDecoder keys_;
  term::HostPrinter printer_;
  std::vector<term::TermInput> inputs_;
  // Input not yet taken by the PC: keys enter the BIOS buffer as it gets room.
  std::deque<term::TermInput> held_;
  std::vector<term::CellChange> changes_;
  // What was drawn last, to tell whether anything but screen memory changed.
  int shownCursor_ = -2, shownPointer_ = -2;
  uint32_t shownShape_ = ~0u;
  bool shownBlink_ = true;
  term::CursorStyle sentStyle_ = term::CursorStyle::kHidden;
  bool redrawAll_ = true;
  uint64_t drawnAt_ = 0;  // when the terminal was last brought up to date, in ms
  term::TermInfo info_;   // what the terminal's description says
  // The start of curses, on a thread of its own that then takes handed work
  // until the host lets it end.
  std::thread starter_;
  std::atomic<bool> startDone_{false};
  bool startAwaited_ = false;
  static constexpr int kGoWait = 0, kGoStart = 1, kGoStop = 2;
  std::atomic<int> go_{kGoWait};
  bool startFailed_ = false;
  sigset_t heldMask_{};
};

}  // namespace pc

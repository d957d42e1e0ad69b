// The terminal host's input: terminal bytes decoded into keys and mouse
// reports, held until the PC takes them; signals, suspend and resize; and the
// wait while the terminal is smaller than 80x24.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "toolkit/hosts/term_clock.h"
#include "toolkit/hosts/term_host.h"
#include "toolkit/hosts/term_signals.h"
#include "toolkit/platform/keys.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace pc {
namespace {

using term::CursorStyle;
using term::kAltAsEscOff;
using term::kAltAsEscSave;
using term::kMouseOff;
using term::MsToNextTick;
using term::NowMs;

constexpr int kWaitForSizeMs = 250;
constexpr size_t kBiosBufferKeys = 15;
// Beyond this much held input the terminal itself holds the rest.
constexpr size_t kHeldMax = 1 << 16;

}  // namespace

// --- Input -----------------------------------------------------------------

void TermHost::Poll(Pc& pc, bool mayBlock) {
  // A busy program does not wait for the terminal's start: its keys keep.
  if (!open_ || !AwaitStart(mayBlock)) return;
  ActOnSignals(pc);
  // A program that is ending is not held up: it has nothing more to show.
  if (TooSmall() && !pc.ending) WaitForSize(pc);
  // Held input that went in is work for the program: no waiting then.
  const bool gave = Drain(pc);
  int wait = 0;
  if (mayBlock && !gave) {
    Present(pc);
    wait = KeyWaitMs();
  }
  ReadInput(pc, wait);
  ActOnSignals(pc);
  if (mayBlock) Present(pc);
}

int TermHost::KeyWaitMs() const {
  int wait = MsToNextTick();
  if (keys_.Waiting()) {
    uint64_t now = NowMs();
    uint64_t due = keys_.Deadline();
    wait = std::min<int>(wait, due > now ? static_cast<int>(due - now) : 0);
  }
  return wait;
}

void TermHost::ReadInput(Pc& pc, int waitMs, const pollfd* also) {
  Decode(waitMs, also);
  held_.insert(held_.end(), inputs_.begin(), inputs_.end());
  Drain(pc);
}

// Waits up to waitMs for terminal input (or for `also`) and decodes what came
// into inputs_. A hung-up terminal is neither waited on nor read.
void TermHost::Decode(int waitMs, const pollfd* also) {
  inputs_.clear();
  if (hungUp_) return;
  pollfd p[2] = {{held_.size() < kHeldMax ? STDIN_FILENO : -1, POLLIN, 0},
                 also != nullptr ? *also : pollfd{-1, 0, 0}};
  int ready = poll(p, 2, waitMs);
  uint64_t now = NowMs();
  if (ready > 0 && p[0].revents != 0) {
    uint8_t buf[4096];
    ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
      raise(SIGHUP);  // the terminal is gone: end as a hang-up does
      return;
    }
    for (ssize_t i = 0; i < got; ++i) keys_.Feed(buf[i], now, inputs_);
  }
  keys_.Expire(now, inputs_);
  // The sideways wheel moves the text as Left and Right do: it is those keys.
  for (term::TermInput& in : inputs_) {
    if (in.kind != term::TermInput::Kind::kMouse ||
        in.mouse.kind != term::MouseReport::Kind::kWheel || in.mouse.button < 2) {
      continue;
    }
    in.kind = term::TermInput::Kind::kKey;
    in.key = {0, in.mouse.button == 2 ? scan::kLeft : scan::kRight};
  }
}

// Hands held input to the PC in order; a key waits while the BIOS buffer is full.
bool TermHost::Drain(Pc& pc) {
  bool gave = false;
  while (!held_.empty()) {
    const term::TermInput& in = held_.front();
    bool key = in.kind == term::TermInput::Kind::kKey && in.key.ch != 26;
    if (key && pc.KeysWaiting() >= kBiosBufferKeys) break;
    term::TermInput next = in;
    held_.pop_front();
    Deliver(pc, next);
    gave = true;
  }
  return gave;
}

void TermHost::Deliver(Pc& pc, const term::TermInput& in) {
  if (in.kind == term::TermInput::Kind::kMouse) {
    DeliverMouse(pc, in.mouse);
  } else if (in.key.ch == 26) {
    Suspend();  // Ctrl+Z stops the program as it would at the shell
  } else {
    pc.PushKey(in.key);
  }
}

void TermHost::DeliverMouse(Pc& pc, const term::MouseReport& m) {
  if (!pc.mouse.installed) return;
  int col = std::clamp(m.column, 1, kColumns);
  int row = rows_.PcRowOf(m.row);  // the rows shown at the last drawing
  // A motion or release at the cell of the report before is no move: the
  // pointer stays where the program put it (a release after a click that
  // opened a new article). A press acts where the user's own pointer is.
  using Kind = term::MouseReport::Kind;
  if (m.kind == Kind::kPress || col != mouseColumn_ || row != mouseRow_) {
    pc.HostMouseMove((col - 1) * 8, (row - 1) * 8);
    mouseColumn_ = col;
    mouseRow_ = row;
  }
  // The terminal's left and right buttons are the driver's buttons 0 and 1.
  int button = m.button == 0 ? 0 : m.button == 2 ? 1 : -1;
  if (m.kind == Kind::kWheel) {
    pc.HostMouseWheel(m.button == 0 ? -1 : 1);
  } else if (m.kind == Kind::kPress && button >= 0) {
    pc.HostMouseButton(button, true);
  } else if (m.kind == Kind::kRelease) {
    for (int b = 0; b < 2; ++b) {
      bool down = (pc.mouse.buttons & (1 << b)) != 0;
      if (down && (button == b || m.button == -1)) pc.HostMouseButton(b, false);
    }
  }
}

// --- Signals, suspend and size ------------------------------------------------

// SIGHUP, SIGTERM and SIGINT end the program through its exit steps; after a
// hang-up the terminal is neither drawn on nor read.
void TermHost::ActOnSignals(Pc& pc) {
  unsigned s = term::TakePendingSignals();
  if (s & term::kSignalHangUp) hungUp_ = true;
  if (!hungUp_) {
    if (s & term::kSignalSuspend) Suspend();
    if (s & term::kSignalResumed) Reenter();
    if (s & term::kSignalResize) Resize();
  }
  if (s & term::kSignalHangUp) pc.RequestEnd(EndRequest::kHangUp);
  if (s & term::kSignalStop) pc.RequestEnd(EndRequest::kTerminate);
}

// After a hang-up the terminal is given up without a byte sent to it, unless
// it is still there (a SIGHUP sent by hand). True when it was given up.
bool TermHost::LeaveDeadTerminal() {
  if (!hungUp_ || term::TerminalThere()) return false;
  open_ = false;
  screen_ = nullptr;  // curses would write to the terminal to end
  term::DisarmTerminalRestore();
  return true;
}

void TermHost::Suspend() {
  std::string off;
  if (mouse_) off += kMouseOff;
  if (altSaved_) off += kAltAsEscOff;
  altSaved_ = false;
  if (sentStyle_ != CursorStyle::kHidden) off += styleReset_;
  WriteRaw(off);
  endwin();
  term::StopProcess();
  // Continued (fg): curses takes the terminal again at the next refresh.
  Reenter();
  Resize();
}

void TermHost::Reenter() {
  reset_prog_mode();
  mouseOnPending_ = mouse_;
  mouseColumn_ = mouseRow_ = -1;
  // A continue after a stop from outside finds the modes still in force.
  if (altAsEsc_ && !altSaved_) {
    WriteRaw(kAltAsEscSave);
    altSaved_ = true;
    altOnPending_ = true;
  }
  sentStyle_ = CursorStyle::kHidden;
  redrawAll_ = true;
  keys_ = term::KeyDecoder();
}

void TermHost::Resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
  redrawAll_ = true;
}

bool TermHost::TooSmall() const {
  return !term::ShownRows::Fits(COLS, LINES);
}

// The program waits here until the terminal holds 80x24 cells again. Ctrl+C,
// q and Esc end it as its own way out does (the exit chain runs, status 0);
// other keys and clicks are dropped, so nothing runs later unseen.
void TermHost::WaitForSize(Pc& pc) {
  while (open_ && TooSmall()) {
    if (COLS != shownWidth_ || LINES != shownHeight_ || redrawAll_) {
      std::string msg = "Please enlarge the terminal to 80x24 (now " + std::to_string(COLS) + "x" +
                        std::to_string(LINES) + ")";
      std::string name = name_;
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::string keys = "q, Esc or Ctrl+C ends " + name + "; other keys are ignored";
      werase(stdscr);
      mvwaddnstr(stdscr, 0, 0, msg.c_str(), COLS);
      if (LINES > 1) mvwaddnstr(stdscr, 1, 0, keys.c_str(), COLS);
      curs_set(0);
      clearok(curscr, TRUE);
      Refresh();
      shownWidth_ = COLS;
      shownHeight_ = LINES;
      redrawAll_ = false;
    }
    int wait = kWaitForSizeMs;
    if (keys_.Waiting()) {
      uint64_t now = NowMs(), due = keys_.Deadline();
      wait = std::min<int>(wait, due > now ? static_cast<int>(due - now) : 0);
    }
    Decode(wait);
    for (const term::TermInput& in : inputs_) {
      if (in.kind != term::TermInput::Kind::kKey) continue;
      uint8_t ch = in.key.ch;
      if (ch == 3 || ch == 27 || ch == 'q' || ch == 'Q') {
        held_.clear();
        pc.EndProgram(0);
      }
      if (ch == 26) Suspend();
    }
    ActOnSignals(pc);
  }
  shownWidth_ = shownHeight_ = 0;
  redrawAll_ = true;
}

}  // namespace pc

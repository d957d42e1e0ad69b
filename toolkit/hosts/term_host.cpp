#include "toolkit/hosts/term_host.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "toolkit/hosts/term_info.h"
#include "toolkit/hosts/term_signals.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace pc {
namespace {

using term::CellLook;
using term::CursorStyle;

// Press, release and motion reports, in the SGR form where the terminal has it.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr double kMsPerTick = 86400000.0 / kTicksPerDay;
constexpr int kWaitForSizeMs = 250;
constexpr size_t kBiosBufferKeys = 15;
// Beyond this much held input the terminal itself holds the rest.
constexpr size_t kHeldMax = 1 << 16;

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

double LocalMsOfDay() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 +
         static_cast<double>(ts.tv_nsec) / 1e6;
}

// Milliseconds until the host clock reaches the next timer tick.
int MsToNextTick() {
  double ms = LocalMsOfDay();
  double next = (std::floor(ms / kMsPerTick) + 1) * kMsPerTick;
  return static_cast<int>(next - ms) + 1;
}

// Glyphs go out as UTF-8 even where the locale does not say so.
void UseUtf8() {
  setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

TermHost::TermHost(std::string programName) : name_(std::move(programName)) {}

TermHost::~TermHost() {
  Close();
}

bool TermHost::Open(std::string& error) {
  term::TermInfo info = term::QueryTerminal(std::getenv("TERM"));
  if (!info.usable) {
    error = name_ + ": " + info.error;
    return false;
  }
  UseUtf8();
  termios shellModes{};
  tcgetattr(STDIN_FILENO, &shellModes);
  mouse_ = info.mouse;
  cursorStyles_ = !info.cursorStyle.empty();
  styleCap_ = info.cursorStyle;
  styleReset_ = info.cursorReset.empty() && cursorStyles_ ? term::ExpandWithNumber(styleCap_, 0)
                                                          : info.cursorReset;
  std::string restore;
  if (mouse_) restore += kMouseOff;
  restore += styleReset_ + info.plain + info.showCursor + info.exitAlt;
  // Armed before curses starts, so that curses leaves these signals to us.
  term::ArmTerminalRestore(restore, shellModes);
  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (s == nullptr) {
    term::DisarmTerminalRestore();
    error = name_ + ": cannot start the terminal";
    return false;
  }
  screen_ = s;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  if (has_colors()) {
    start_color();
    manyColours_ = COLORS >= 16 && COLOR_PAIRS >= 257;
    pairReady_.assign(static_cast<size_t>(std::max(COLOR_PAIRS, 0)), false);
  }
  printer_ = term::HostPrinter::Choose(std::getenv("LPT1"), std::getenv("PATH"));
  open_ = true;
  mouseOnPending_ = mouse_;
  redrawAll_ = true;
  Refresh();
  return true;
}

void TermHost::Close() {
  if (!open_) return;
  open_ = false;
  std::string off;
  if (mouse_) off += kMouseOff;
  if (sentStyle_ != CursorStyle::kHidden) off += styleReset_;
  WriteRaw(off);
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  screen_ = nullptr;
  term::DisarmTerminalRestore();
}

MachineSetup TermHost::Setup() {
  MachineSetup m;
  m.adapter = Adapter::kVga;
  m.startMode = 3;
  m.equipment = 0x0020;
  m.mouse = mouse_;
  return m;
}

uint32_t TermHost::Ticks() {
  auto t = static_cast<uint32_t>(LocalMsOfDay() / kMsPerTick);
  return t % kTicksPerDay;
}

void TermHost::WriteRaw(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Sends what curses holds, then what curses does not know about.
void TermHost::Refresh() {
  wnoutrefresh(stdscr);
  doupdate();
  if (mouseOnPending_) {
    WriteRaw(kMouseOn);
    mouseOnPending_ = false;
  }
}

// --- Input -----------------------------------------------------------------

void TermHost::Poll(Pc& pc, bool mayBlock) {
  if (!open_) return;
  ActOnSignals(pc);
  // A program that is ending is not held up: it has nothing more to show.
  if (TooSmall() && !pc.ending) WaitForSize(pc);
  // Held input that went in is work for the program: no waiting then.
  const bool gave = Drain(pc);
  int wait = 0;
  if (mayBlock && !gave) {
    Present(pc);
    wait = MsToNextTick();
    if (keys_.Waiting()) {
      uint64_t now = NowMs();
      uint64_t due = keys_.Deadline();
      wait = std::min<int>(wait, due > now ? static_cast<int>(due - now) : 0);
    }
  }
  ReadInput(pc, wait);
  ActOnSignals(pc);
  if (mayBlock) Present(pc);
}

void TermHost::ReadInput(Pc& pc, int waitMs) {
  Decode(waitMs);
  held_.insert(held_.end(), inputs_.begin(), inputs_.end());
  Drain(pc);
}

// Waits up to waitMs for terminal input and decodes what came into inputs_.
void TermHost::Decode(int waitMs) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&p, held_.size() < kHeldMax ? 1 : 0, waitMs);
  uint64_t now = NowMs();
  inputs_.clear();
  if (ready > 0) {
    uint8_t buf[4096];
    ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
      raise(SIGHUP);  // the terminal is gone: end as a hang-up does
      return;
    }
    for (ssize_t i = 0; i < got; ++i) keys_.Feed(buf[i], now, inputs_);
  }
  keys_.Expire(now, inputs_);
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
  int row = std::clamp(m.row, 1, kRows);
  pc.HostMouseMove((col - 1) * 8, (row - 1) * 8);
  using Kind = term::MouseReport::Kind;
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

void TermHost::ActOnSignals(Pc&) {
  unsigned s = term::TakePendingSignals();
  if (s & term::kSignalSuspend) Suspend();
  if (s & term::kSignalResumed) Reenter();
  if (s & term::kSignalResize) Resize();
}

void TermHost::Suspend() {
  std::string off;
  if (mouse_) off += kMouseOff;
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
  return LINES < kRows || COLS < kColumns;
}

// The program waits here until the terminal holds 80x25 cells again. Ctrl+C,
// q and Esc end it as its own way out does (the exit chain runs, status 0);
// other keys and clicks are dropped, so nothing runs later unseen.
void TermHost::WaitForSize(Pc& pc) {
  while (open_ && TooSmall()) {
    if (COLS != shownWidth_ || LINES != shownHeight_ || redrawAll_) {
      std::string msg = "Please enlarge the terminal to 80x25 (now " + std::to_string(COLS) + "x" +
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

// --- Drawing -------------------------------------------------------------------

void TermHost::Present(Pc& pc) {
  if (!open_ || TooSmall()) return;
  int pointer = -1;
  if (pc.MousePointerShown()) {
    int col = pc.mouse.x / 8, row = pc.mouse.y / 8;
    if (col >= 0 && col < kColumns && row >= 0 && row < kRows) pointer = row * kColumns + col;
  }
  int cursor = pc.BdaWord(bda::kCursorPos);
  uint32_t shape = pc.BdaWord(bda::kCursorShape);
  bool blink = pc.BlinkEnabled();
  if (!pc.screenDirty && !redrawAll_ && cursor == shownCursor_ && pointer == shownPointer_ &&
      shape == shownShape_ && blink == shownBlink_) {
    return;
  }
  if (redrawAll_) {
    werase(stdscr);
    clearok(curscr, TRUE);
    shadow_.Invalidate();
    redrawAll_ = false;
  }
  changes_.clear();
  shadow_.Changes(pc.Screen(), blink, pointer, changes_);
  for (const term::CellChange& c : changes_) {
    wchar_t text[2] = {static_cast<wchar_t>(c.look.glyph), 0};
    unsigned attrs = 0;
    short pair = PairOf(c.look, attrs);
    cchar_t cell{};
    setcchar(&cell, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, c.row, c.column, &cell);
  }
  int col = cursor & 0xFF, row = cursor >> 8;
  CursorStyle style = term::CursorStyleOf(static_cast<uint16_t>(shape));
  if (col >= kColumns || row >= kRows) style = CursorStyle::kHidden;
  // A hidden cursor is left where the last cell was written: no move is sent.
  leaveok(stdscr, style == CursorStyle::kHidden ? TRUE : FALSE);
  if (style == CursorStyle::kHidden) {
    curs_set(0);
  } else {
    curs_set(1);
    wmove(stdscr, row, col);
  }
  Refresh();
  if (cursorStyles_ && style != CursorStyle::kHidden && style != sentStyle_) {
    // Steady block for the insert shape, steady underline for the normal one.
    WriteRaw(term::ExpandWithNumber(styleCap_, style == CursorStyle::kBlock ? 2 : 4));
    sentStyle_ = style;
  }
  pc.screenDirty = false;
  shownCursor_ = cursor;
  shownPointer_ = pointer;
  shownShape_ = shape;
  shownBlink_ = blink;
}

short TermHost::PairOf(const CellLook& look, unsigned& attrs) {
  uint8_t fg = term::AnsiColour(look.fg);
  uint8_t bg = term::AnsiColour(look.bg);
  attrs = look.blink ? A_BLINK : A_NORMAL;
  if (!has_colors()) {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    return 0;
  }
  int pair;
  if (manyColours_) {
    pair = 1 + bg * 16 + fg;
  } else {
    // Eight colours: bright foregrounds as bold, bright backgrounds lost; the
    // numbering puts light grey on black on pair 0, the terminal's default.
    if (fg & 8) attrs |= A_BOLD;
    fg &= 7;
    bg &= 7;
    pair = bg * 8 + (fg ^ 7);
  }
  if (pair > 0 && static_cast<size_t>(pair) < pairReady_.size() && !pairReady_[pair]) {
    init_pair(static_cast<short>(pair), fg, bg);
    pairReady_[pair] = true;
  }
  return static_cast<short>(pair);
}

void TermHost::Delay(Pc& pc, uint32_t ms) {
  if (!open_) {
    usleep(ms * 1000);
    return;
  }
  Present(pc);
  uint64_t end = NowMs() + ms;
  for (uint64_t now = NowMs(); now < end; now = NowMs()) {
    ReadInput(pc, static_cast<int>(std::min<uint64_t>(end - now, MsToNextTick())));
    ActOnSignals(pc);
    pc.Poll();
    Present(pc);
  }
}

// --- Printer ---------------------------------------------------------------------

int TermHost::PrinterWrite(std::string_view bytes) {
  if (printer_.kind == term::HostPrinter::Kind::kNone) return 10;
  printJob_.append(bytes);
  return 0;
}

int TermHost::PrinterEndJob() {
  if (printJob_.empty()) return 0;
  int e = printer_.Write(printJob_);
  printJob_.clear();
  return e;
}

}  // namespace pc

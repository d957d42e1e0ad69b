#include "toolkit/hosts/term_host.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/hosts/term_clock.h"
#include "toolkit/hosts/term_info.h"
#include "toolkit/hosts/term_signals.h"
#include "toolkit/platform/apart_thread.h"

#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace pc {
namespace {

using term::CellLook;
using term::CursorStyle;
using term::kAltAsEscOff;
using term::kAltAsEscOn;
using term::kAltAsEscSave;
using term::kMouseOff;
using term::kMouseOn;
using term::LocalMsOfDay;
using term::MsToNextTick;
using term::NowMs;

// Glyphs go out as UTF-8 even where the locale does not say so.
void UseUtf8() {
  // Only the character type matters here: loading the other categories of
  // the user's locale would cost the start a dozen files.
  setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

TermHost::TermHost(std::string programName) : name_(std::move(programName)) {}

TermHost::~TermHost() {
  printer_.Cancel();  // a printer command never outlives the program
  Close();
  EndStarter();  // a start thread never outlives the host, opened or not
}

bool TermHost::Open(std::string& error) {
  // Curses starts on a thread of its own, beside the program's own start (its
  // files, its checks); whatever draws or reads waits for it. The thread is
  // made first, as a processor woken from idle takes a while to run it, and
  // waits for the go. Signals from outside wait until curses has started.
  term::HoldSignals(heldMask_);
  // Once curses has started the thread takes other work handed to it (a large
  // file read ahead), which would otherwise cost a thread of its own.
  BeginServing();
  starter_ = StartApart([this] {
    StartTerminal();
    ServeHandedWork();
  });
  if (!starter_.joinable()) EndServing();
  term::TermInfo info = term::QueryTerminal(std::getenv("TERM"));
  if (!info.usable) {
    Go(false);
    term::ReleaseSignals(heldMask_);
    error = name_ + ": " + info.error;
    return false;
  }
  termios shellModes{};
  tcgetattr(STDIN_FILENO, &shellModes);
  mouse_ = term::WantMouseReports(info.mouse, std::getenv("STY"), std::getenv("TMUX"));
  altAsEsc_ = info.xtermLike;
  cursorStyles_ = !info.cursorStyle.empty();
  styleCap_ = info.cursorStyle;
  styleReset_ = info.cursorReset.empty() && cursorStyles_ ? term::ExpandWithNumber(styleCap_, 0)
                                                          : info.cursorReset;
  std::string restore;
  if (mouse_) restore += kMouseOff;
  if (altAsEsc_) restore += kAltAsEscOff;
  // Cleared after the attributes are off, so a terminal without an alternate
  // screen is left blank in its own colours by a signal too.
  restore += styleReset_ + info.plain + info.clear + info.showCursor + info.exitAlt;
  // Armed before curses starts, so that curses leaves these signals to us.
  term::ArmTerminalRestore(restore, shellModes);
  // Saved before curses writes anything, so that what is restored is the user's own.
  if (altAsEsc_) {
    WriteRaw(kAltAsEscSave);
    altSaved_ = true;
  }
  info_ = info;
  printer_ = term::HostPrinter::Choose(std::getenv("LPT1"), std::getenv("PATH"));
  open_ = true;
  mouseOnPending_ = mouse_;
  altOnPending_ = altAsEsc_;
  mouseColumn_ = mouseRow_ = -1;
  redrawAll_ = true;
  Go(true);
  if (starter_.joinable()) return true;
  StartTerminal();  // no thread to be had: here and now
  term::ReleaseSignals(heldMask_);
  if (startFailed_) {
    open_ = false;
    term::DisarmTerminalRestore();
    error = name_ + ": cannot start the terminal";
    return false;
  }
  return true;
}

// Curses takes the terminal and clears it; the cursor is hidden until the
// program shows one.
void TermHost::StartTerminal() {
  if (!AwaitGo()) return;
  const term::TermInfo& info = info_;
  // Here, not before: nothing in the program's own start reads the locale.
  UseUtf8();
  SCREEN* s = newterm(nullptr, stdout, stdin);
  if (s == nullptr) {
    startFailed_ = true;
    startDone_.store(true, std::memory_order_release);
    startDone_.notify_all();
    return;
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
  // Until curses has been through endwin and back it sends every cursor move
  // at once, a write each; passing through it now, before anything is shown
  // and before colours start (whose resumption would reset the terminal's
  // palette), lets each later update go out in one write.
  endwin();
  doupdate();
  if (has_colors()) {
    start_color();
    pairReady_.assign(static_cast<size_t>(std::max(COLOR_PAIRS, 0)), false);
  }
  looks_ = {};
  traits_ = term::TraitsOf(has_colors() ? COLORS : 0, has_colors() ? COLOR_PAIRS : 0, info.blink,
                           info.underline, info.noColourVideo);
  // With a pair for every combination cells never use pair 0: taking it as the
  // terminal's own colours lets each update end with a plain reset.
  const bool paired =
      traits_.colours == term::ColourClass::kSixteen || traits_.colours == term::ColourClass::kMany;
  if (paired && COLOR_PAIRS >= 257) assume_default_colors(-1, -1);
  curs_set(0);
  Refresh();
  drawnAt_ = NowMs();
  startDone_.store(true, std::memory_order_release);
  startDone_.notify_all();
}

bool TermHost::AwaitStart(bool wait) {
  if (!starter_.joinable() || startAwaited_) return true;
  if (!startDone_.load(std::memory_order_acquire)) {
    if (!wait) return false;
    startDone_.wait(false, std::memory_order_acquire);
  }
  startAwaited_ = true;
  if (startFailed_) {
    EndStarter();
    term::DisarmTerminalRestore();
    std::fprintf(stderr, "%s: cannot start the terminal\n", name_.c_str());
    _exit(1);
  }
  term::ReleaseSignals(heldMask_);
  return true;
}

void TermHost::Go(bool start) {
  go_.store(start ? kGoStart : kGoStop, std::memory_order_release);
  go_.notify_one();
  if (!start) EndStarter();
}

void TermHost::EndStarter() {
  if (!starter_.joinable()) return;
  EndServing();
  JoinApart(starter_);
}

// The go comes within a fraction of a millisecond: it is waited for busily
// for a while, as falling asleep would cost the wake-up this thread is for.
bool TermHost::AwaitGo() {
  constexpr uint64_t kBusyMs = 5;
  const uint64_t until = NowMs() + kBusyMs;
  for (unsigned i = 1; go_.load(std::memory_order_acquire) == kGoWait; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if ((i & 1023) == 0 && NowMs() >= until) go_.wait(kGoWait, std::memory_order_acquire);
  }
  return go_.load(std::memory_order_acquire) == kGoStart;
}

void TermHost::Close() {
  if (!open_) return;
  AwaitStart(true);
  if (LeaveDeadTerminal()) return;
  open_ = false;
  std::string off;
  if (mouse_) off += kMouseOff;
  if (altSaved_) off += kAltAsEscOff;
  altSaved_ = false;
  if (sentStyle_ != CursorStyle::kHidden) off += styleReset_;
  ClearInOwnColours();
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
  auto t = static_cast<uint32_t>(LocalMsOfDay() / term::kMsPerTick);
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
  if (altOnPending_) {
    WriteRaw(kAltAsEscOn);
    altOnPending_ = false;
  }
}

// --- Drawing -------------------------------------------------------------------

// The last clear is in the terminal's own colours (the blank of pair 0 without
// attributes), so a terminal without an alternate screen is left blank as the
// user's own, not in the PC's black.
void TermHost::ClearInOwnColours() {
  // Where pair 0 stood for light grey on black it now means the terminal's own.
  if (has_colors()) assume_default_colors(-1, -1);
  wattrset(stdscr, A_NORMAL);
  wbkgdset(stdscr, ' ');
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

namespace {
constexpr uint64_t kFrameMs = 20;
}  // namespace

void TermHost::PresentSoon(Pc& pc) {
  // Until the terminal has started there is nothing to draw on yet.
  if (!open_ || !AwaitStart(false) || NowMs() - drawnAt_ < kFrameMs) return;
  Present(pc);
}

void TermHost::Present(Pc& pc) {
  if (!open_ || !AwaitStart(true) || hungUp_ || TooSmall()) return;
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
  // Other rows shown: every shown cell is written again where it now is, and
  // curses sends the difference (a scroll by one line).
  if (rows_.Choose(LINES, static_cast<uint16_t>(cursor), static_cast<uint16_t>(shape))) {
    shadow_.Invalidate();
  }
  changes_.clear();
  shadow_.Changes(pc.Screen(), blink, pointer, changes_);
  // Changed cells side by side on a row go to curses as one run.
  cchar_t run[kColumns];
  int length = 0;
  const term::CellChange* const end = changes_.data() + changes_.size();
  for (const term::CellChange* c = changes_.data(); c != end; ++c) {
    const int line = rows_.LineOf(c->row);
    if (line < 0) continue;  // a row the terminal does not show now
    term::PutGlyph(run[length++], DrawnLookOf(c->look).cell.data(), c->look.glyph);
    if (c + 1 == end || c[1].row != c->row || c[1].column != c->column + 1) {
      mvwadd_wchnstr(stdscr, line, c->column - length + 1, run, length);
      length = 0;
    }
  }
  int col = cursor & 0xFF, row = rows_.LineOf(cursor >> 8);
  CursorStyle style = term::CursorStyleOf(static_cast<uint16_t>(shape));
  if (col >= kColumns || row < 0) style = CursorStyle::kHidden;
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
  drawnAt_ = NowMs();
  shownCursor_ = cursor;
  shownPointer_ = pointer;
  shownShape_ = shape;
  shownBlink_ = blink;
}

const TermHost::DrawnLook& TermHost::DrawnLookOf(const CellLook& look) {
  DrawnLook& d = looks_[(look.fg & 15u) | (look.bg & 15u) << 4 | (look.blink ? 256u : 0u)];
  if (!d.known) {
    static_assert(sizeof(cchar_t) <= sizeof d.cell && alignof(cchar_t) <= alignof(DrawnLook));
    unsigned attrs = 0;
    const short pair = MapPair(look, attrs);
    const wchar_t blank[2] = {L' ', 0};
    cchar_t made;
    setcchar(&made, blank, attrs, pair, nullptr);
    std::memcpy(d.cell.data(), &made, sizeof made);
    d.known = true;
  }
  return d;
}

short TermHost::MapPair(const CellLook& look, unsigned& attrs) {
  const term::TermLook t = term::MapLook(look, traits_);
  attrs = A_NORMAL;
  if (t.bold) attrs |= A_BOLD;
  if (t.underline) attrs |= A_UNDERLINE;
  if (t.reverse) attrs |= A_REVERSE;
  if (t.blink) attrs |= A_BLINK;
  int pair;
  switch (traits_.colours) {
    case term::ColourClass::kNone:
      return 0;
    case term::ColourClass::kEight:
      // The numbering puts light grey on black on pair 0, the terminal's default.
      pair = t.bg * 8 + (t.fg ^ 7);
      break;
    default:
      // A pair for every combination; with exactly 256 pairs, numbered as for eight.
      pair = COLOR_PAIRS >= 257 ? 1 + t.bg * 16 + t.fg : t.bg * 16 + (t.fg ^ 7);
      break;
  }
  if (pair > 0 && static_cast<size_t>(pair) < pairReady_.size() && !pairReady_[pair]) {
    init_pair(static_cast<short>(pair), t.fg, t.bg);
    pairReady_[pair] = true;
  }
  return static_cast<short>(pair);
}

void TermHost::Delay(Pc& pc, uint32_t ms) {
  if (hungUp_) return;  // nothing to wait for: the program ends at once
  if (!open_) {
    usleep(ms * 1000);
    return;
  }
  AwaitStart(true);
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

// Waits on the printer as a key wait does: input is taken, signals are acted
// on and the clock is drawn while the printer cannot go on.
void TermHost::PrinterWait(Pc& pc) {
  const pollfd printer = printer_.WaitOn();
  if (!open_) {
    pollfd p = printer;
    poll(&p, p.fd >= 0 ? 1 : 0, term::MsToNextTick());
    return;
  }
  AwaitStart(true);
  ActOnSignals(pc);
  Drain(pc);
  Present(pc);
  ReadInput(pc, KeyWaitMs(), &printer);
  ActOnSignals(pc);
  Present(pc);
}

}  // namespace pc

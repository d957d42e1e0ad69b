// The reader's entry: the fixed order of start-up steps, then the article loop.
#include "reader/startup.h"

#include <cstring>

#include "reader/help.h"
#include "reader/index_cache.h"
#include "reader/integrity.h"
#include "reader/messages.h"
#include "reader/reader.h"
#include "reader/trail_keep.h"
#include "reader/video.h"
#include "toolkit/input.h"
#include "toolkit/lineedit/toolkit_init.h"
#include "toolkit/output.h"

namespace korvu {

void RemoveEchoLine(std::array<uint8_t, 4000>& screen, int& cursorColumn, int& cursorRow) {
  if (cursorRow <= 1) return;
  uint8_t* row = screen.data() + (cursorRow - 2) * pc::kColumns * 2;
  static constexpr char kPattern[] = "ECHO ";
  int at = 0;
  for (int col = 0; col < pc::kColumns && at < 5; ++col) {
    uint8_t c = row[col * 2];
    c = tk::UpCase(c);
    at = c == kPattern[at] ? at + 1 : 0;
  }
  if (at < 5) return;
  for (int col = 0; col < pc::kColumns; ++col) row[col * 2] = ' ';
  --cursorRow;
  cursorColumn = 1;
}

uint16_t TextModeFor(uint16_t startMode, bool monochrome) {
  if ((startMode & 0xFF) == 7) return startMode != 7 ? 7 : 0;
  if (startMode != 2 && startMode != 3) return monochrome ? 2 : 3;
  return startMode == 2 && !monochrome ? 3 : 0;
}

namespace {

// The screen address from the equipment bits, the black-and-white colours on
// a monochrome adapter, and the clock on the status line.
void SetUpScreen(Reader& r) {
  pc::Pc& pc = r.pc;
  tk::ToolkitSettings& ts = r.tk.settings;
  switch (pc.BdaWord(pc::bda::kEquipment) & 0x30) {
    case 0x30:
      ts.Monochrome = true;
      r.start.ScreenSegment = 0xB000;
      break;
    case 0x10:
    case 0x20:
      r.start.ScreenSegment = 0xB800;
      break;
    default:
      ts.DirectScreen = false;
      r.start.ScreenSegment = 0;
      break;
  }
  if (ts.Monochrome) r.colours = kBlackAndWhite;
  if (clk::ClockControl(pc, r.clock, 2, (24 << 8) | 25)) {
    const uint16_t attr = ts.Monochrome ? r.colours.StatusBackground * 16 : 0x40;
    clk::ClockControl(pc, r.clock, static_cast<uint16_t>(3 | (attr << 8)), 0);
  }
  if (ts.DirectScreen) ScreenAccessTest(r);
}

void CopyDosScreen(Reader& r) {
  pc::Pc& pc = r.pc;
  auto* copy = static_cast<std::array<uint8_t, 4000>*>(pc.heap.Alloc(4000));
  if (!copy) StopForMemory(r);
  std::memcpy(copy->data(), pc.Segment(r.start.ScreenSegment), 4000);
  r.start.DosScreenCopy = copy;
  int col = 0, row = 0;
  pc.CursorPosBios(col, row);
  r.start.DosCursorColumn = col + 1;
  r.start.DosCursorRow = row + 1;
  RemoveEchoLine(*copy, r.start.DosCursorColumn, r.start.DosCursorRow);
}

void SelectTextMode(Reader& r) {
  pc::Pc& pc = r.pc;
  if (pc.BdaByte(pc::bda::kActivePage) != 0) {
    pc::Regs regs;
    regs.ax = 0x0500;
    pc.Interrupt(0x10, regs);
  }
  if (uint16_t mode = TextModeFor(r.start.StartMode, r.tk.settings.Monochrome)) pc.TextMode(mode);
}

// The article directory from the index cache or a scan of the data file, and
// the "index" article as the first visit.
void FindIndexArticle(Reader& r) {
  pc::Pc& pc = r.pc;
  r.visits = VisitState{};
  r.data.Directory = {};
  const std::string& own = pc.ownPath;
  size_t cut = own.find_last_of(":\\/");
  r.data.ProgramDirectory = cut == std::string::npos ? "" : own.substr(0, cut + 1);
  r.data.FileBuffer = pc.heap.AllocArray<uint8_t>(kFileBufferSize);
  if (!r.data.FileBuffer) StopForMemory(r);
  r.start.DirectoryMark = pc.heap.TakeMark();
  if (!ReadIndexFile(r)) {
    pc.heap.Release(r.start.DirectoryMark);
    r.data.Directory = {};
    LocateDataFile(r);
    ScanDataFile(r);
    WriteIndexFile(r);
  }
  ArticleEntry* index = FindArticle(r, "index");
  if (!index) {
    ShowMessage(r, "Crosslink \"index\" not found in " + ShownPath(r.data.DataFilePath), true);
    pc.EndProgram(0);
  }
  r.visits.VisitStack[1].Entry = index;
  r.visits.VisitStack[1].View = VisitRecord{1, 1, 31, 1};
  r.visits.VisitDepth = 1;
}

}  // namespace

int ReaderMain(pc::Pc& pc) {
  Reader r(pc);
  // The libraries start before the reader's own steps: the toolkit, then the
  // clock with its hooks and its exit step (nothing drawn yet).
  tk::ToolkitStart(r.tk);
  clk::InstallClock(pc, r.clock);
  r.start.StartBlinkState = DetectBlinkState(r);
  r.lines.CrEndsLine = r.lines.LfEndsLine = true;
  pc.console.checkBreak = false;
  r.view.MarkupOn = r.view.WholeLines = true;
  ReadSwitches(r);
  SetUpScreen(r);
  if (ProgramFileAltered(r)) {
    ShowMessage(r, kAlteredWarning, true);
    pc.EndProgram(0);
  }
  if (r.tk.settings.DirectScreen) CopyDosScreen(r);
  r.start.StartMode = CurrentTextMode(r);
  InstallExitHandler(r);
  SetBlinkMode(r, 1);
  if (!r.tk.settings.MousePresent) {
    ShowMessage(r, "Mouse not found! Select a crosslink with Tab, follow it with Enter.", true);
  }
  SelectTextMode(r);
  tk::ToolkitInit(r.tk, "", false, nullptr, &tk::ReaderKey);
  if (SwitchSet(r, 'H') || SwitchSet(r, '?')) ShowHelp(r);
  FindIndexArticle(r);
  RebuildTrail(r);
  r.start.ArticleMark = pc.heap.TakeMark();
  r.view.SearchText.clear();
  tk::WriteText(r.tk, "\r\n\r\n");
  // The article loop: the main loop's leave step lowers VisitDepth and ends
  // the program when it reaches 0.
  while (r.visits.VisitDepth > 0) {
    OpenArticle(r);
    ShowArticle(r);
    MainLoop(r);
    pc.heap.Release(r.start.ArticleMark);
  }
  pc.ClrScr();
  pc.EndProgram(0);
}

}  // namespace korvu

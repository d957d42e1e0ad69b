// All state of one run of the reader. Every part of the reader takes a Reader&.
#pragma once

#include <cstdint>
#include <string>

#include "clock/clock.h"
#include "reader/directory.h"
#include "reader/find_all.h"
#include "reader/line_store.h"
#include "reader/link_select.h"
#include "reader/render.h"
#include "reader/switches.h"
#include "reader/view.h"
#include "reader/visit.h"
#include "toolkit/platform/pc.h"
#include "toolkit/toolkit.h"

namespace korvu {

// Start-up state kept for the rest of the run.
struct StartupState {
  uint16_t StartMode = 3;
  uint8_t StartBlinkState = 0;
  uint16_t ScreenSegment = 0;  // 0 when the equipment word names no adapter
  std::array<uint8_t, 4000>* DosScreenCopy = nullptr;
  int DosCursorColumn = 1, DosCursorRow = 1;
  pc::Heap::Mark DirectoryMark, ArticleMark;
  pc::ExitLink SavedExit;  // the chain link in force before ExitHandler
  bool PrinterOpen = false;
  int PrinterHandle = -1;
  int PrinterResult = 0;  // pending I/O result of the printer; later steps wait for it to be taken
};

struct Reader {
  explicit Reader(pc::Pc& p) : pc(p), tk(p) { tk.owner = this; }
  pc::Pc& pc;
  tk::Toolkit tk;
  ViewerSwitches sw;
  ColourScheme colours;
  StartupState start;
  DataFileState data;
  LineStore lines;
  ViewState view;
  RowLinksState links;
  VisitState visits;
  LinkSelection selection;
  HitList hits;  // the last list of ^Q A
  uint16_t LastErrorCode = 0;
  clk::ClockState clock;
};

inline Reader& ReaderOf(tk::Toolkit& t) {
  return *static_cast<Reader*>(t.owner);
}

// The program's entry on a PC.
int ReaderMain(pc::Pc& pc);

}  // namespace korvu

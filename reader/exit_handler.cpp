#include <cstring>

#include "reader/messages.h"
#include "reader/reader.h"
#include "reader/trail_keep.h"
#include "reader/video.h"
#include "toolkit/input.h"

namespace korvu {

void InstallExitHandler(Reader& r) {
  r.start.SavedExit = r.pc.exitProc;
  r.pc.exitProc = {&ExitHandler, &r};
}

void ExitHandler(void* ctx) {
  Reader& r = *static_cast<Reader*>(ctx);
  pc::Pc& pc = r.pc;
  pc.exitProc = r.start.SavedExit;
  // Kept at every end, beside the history that the toolkit's step saved.
  KeepTrail(r);
  SetBlinkMode(r, r.start.StartBlinkState);
  // After a hang-up there is no terminal to show the banner on or to wait
  // for; a request to stop shows it and goes on at once.
  if (pc.endRequest != pc::EndRequest::kHangUp) ShowMessage(r, kPartingBanner, false);
  pc.FlushKeys();
  // The banner stays for 1.5 seconds or until a key is pressed.
  for (int i = 0; i < 6 && pc.endRequest == pc::EndRequest::kNone && !pc.KeyAvailable(); ++i)
    pc.Delay(250);
  pc.FlushKeys();
  if (r.data.DataHandle >= 0) {
    uint16_t h = static_cast<uint16_t>(r.data.DataHandle);
    r.data.DataHandle = -1;
    pc.Close(h);
  }
  if (r.start.PrinterOpen && r.start.PrinterHandle >= 0) {
    r.start.PrinterOpen = false;
    pc.Close(static_cast<uint16_t>(r.start.PrinterHandle));
    r.start.PrinterHandle = -1;
  }
  pc.IoResult();
  if (CurrentTextMode(r) != r.start.StartMode) pc.TextMode(r.start.StartMode);
  if (r.tk.settings.MousePresent) tk::HideMouse(r.tk);
  clk::ClockControl(pc, r.clock, 0, 0);
  const int status = pc.exitCode;
  if (r.tk.settings.DirectScreen && r.start.DosScreenCopy && (status == 0 || status == 255)) {
    std::memcpy(pc.Segment(r.start.ScreenSegment), r.start.DosScreenCopy->data(),
                r.start.DosScreenCopy->size());
    pc.screenDirty = true;
    pc.SetCursorPosBios(r.start.DosCursorColumn - 1, r.start.DosCursorRow - 1);
  }
}

}  // namespace korvu

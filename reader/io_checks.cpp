/*
 * Turns the pending I/O result into a message. CheckIoContinue reports a nonzero code and returns,
 * while CheckIoStop reports it, waits for the continue prompt and ends the program. The report
 * sounds the alarm, writes in the alert colour and restores the text colour before returning.
 */
#include <string>

#include "reader/messages.h"
#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

void ReportDosError(Reader& r) {
  pc::Pc& pc = r.pc;
  pc.TextColor(r.colours.AlertColour + 128);
  tk::Alarm(r.tk);
  tk::WriteText(r.tk, "\r\n");
  switch (r.LastErrorCode) {
    case 2:
    case 18:
      tk::WriteText(r.tk, "file not found\r\n");
      break;
    case 3:
      tk::WriteText(r.tk, "path not found\r\n");
      break;
    case 4:
      tk::WriteText(r.tk, "too many open files\r\n");
      pc.TextColor(r.colours.TextColour);
      tk::WriteText(r.tk, "\r\nIncrease number of FILES and BUFFERS\r\n");
      tk::WriteText(r.tk, "in CONFIG.SYS and reboot before starting\r\nthis program, please!");
      WaitForContinue(r);
      // This code ends the program here after the advice and the prompt, so no caller gets control
      // back from it.
      pc.EndProgram(0);
    case 5:
      tk::WriteText(r.tk, "file access denied\r\n");
      break;
    case 15:
      tk::WriteText(r.tk, "invalid drive\r\n");
      break;
    case 152:
      tk::WriteText(r.tk, "drive not ready\r\n");
      break;
    case 162:
      tk::WriteText(r.tk, "hardware failure\r\n\r\n");
      pc.TextColor(r.colours.TextColour);
      tk::WriteText(r.tk, "possible reason: bad disk format\r\n");
      break;
    default:
      // Codes without their own text are shown by number.
      tk::WriteText(r.tk, "runtime error " + std::to_string(r.LastErrorCode) + "\r\n");
      break;
  }
  tk::WriteText(r.tk, "\r\n");
  pc.TextColor(r.colours.TextColour);
}

void CheckIoContinue(Reader& r) {
  // Stored in the reader so that ReportDosError can choose its text; a zero result means nothing
  // is reported.
  r.LastErrorCode = static_cast<uint16_t>(r.pc.IoResult());
  if (r.LastErrorCode != 0) ReportDosError(r);
}

void CheckIoStop(Reader& r) {
  r.LastErrorCode = static_cast<uint16_t>(r.pc.IoResult());
  if (r.LastErrorCode == 0) return;
  ReportDosError(r);
  WaitForContinue(r);
  r.pc.EndProgram(0);
}

}  // namespace korvu

// The printer channel: the DOS device "lpt1" in raw mode, its readiness from
// the printer BIOS, and the checks after every write.
#include <string>

#include "reader/messages.h"
#include "reader/print.h"
#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

// Printer BIOS status: selected, and no time-out, I/O error or paper out.
constexpr uint8_t kReadyMask = 0x39;
constexpr uint8_t kReady = 0x10;
// A device fails with a critical-error number; the run time reports it as
// 150 plus that number.
constexpr int kDeviceErrorBase = 150;
constexpr int kFileNotOpen = 103;
constexpr int kJobEnded = -1;  // a write of a job the user ended: nothing sent, nothing to report
constexpr uint16_t kRawMode = 0x20;

int DeviceCode(int err) {
  return err != 0 && err < kDeviceErrorBase ? kDeviceErrorBase + err : err;
}

const char* PrinterErrorText(int code) {
  switch (code) {
    case 159:
      return "Printer out of paper";
    case 160:
      return "Device write fault";
    case 151:
      return "Unknown unit";
    case 152:
      return "Printer not ready";
    default:
      return nullptr;
  }
}

}  // namespace

bool PrinterReady(Reader& r, char letter) {
  pc::Pc& pc = r.pc;
  tk::WriteChar(r.tk, static_cast<uint8_t>(letter));
  tk::WriteText(r.tk, "\r\n\r\n");
  if ((pc.PrinterStatus() & kReadyMask) == kReady) {
    r.LastErrorCode = 0;
    return true;
  }
  pc.TextColor(r.colours.AlertColour + 128);
  tk::WriteText(r.tk, "Printer not ready");
  pc.TextColor(r.colours.TextColour);
  tk::Alarm(r.tk);
  WaitForContinue(r);
  return false;
}

void OpenPrinter(Reader& r) {
  pc::Pc& pc = r.pc;
  StartupState& s = r.start;
  s.PrinterOpen = true;
  s.PrinterResult = 0;
  uint16_t h = 0;
  // A failed open is not reported here: the first write shows it.
  if (int err = pc.Open("lpt1", pc::kWriteOnly, h)) {
    s.PrinterHandle = -1;
    s.PrinterResult = err;
    pc.IoResult();
    return;
  }
  s.PrinterHandle = h;
  uint16_t info = 0;
  if (pc.GetDeviceInfo(h, info) == 0)
    pc.SetDeviceInfo(h, static_cast<uint16_t>((info & 0xFF) | kRawMode));
  pc.IoResult();
}

void ClosePrinter(Reader& r) {
  pc::Pc& pc = r.pc;
  StartupState& s = r.start;
  s.PrinterOpen = false;
  if (s.PrinterHandle < 0) return;
  const uint16_t h = static_cast<uint16_t>(s.PrinterHandle);
  s.PrinterHandle = -1;
  // A printer command's failure may show only when it has ended, at the close.
  const int err = pc.Close(h);
  pc.IoResult();
  if (s.PrinterResult == 0) s.PrinterResult = DeviceCode(err);
}

void PrinterWrite(Reader& r, std::string_view bytes) {
  StartupState& s = r.start;
  if (s.PrinterResult != 0) return;
  if (s.PrinterHandle < 0) {
    s.PrinterResult = kFileNotOpen;
    return;
  }
  // A job the user ended was reported once; the rest of its line is not sent.
  if (r.pc.PrinterJobCut(static_cast<uint16_t>(s.PrinterHandle))) {
    s.PrinterResult = kJobEnded;
    return;
  }
  uint32_t put = 0;
  const int err = r.pc.Write(static_cast<uint16_t>(s.PrinterHandle), bytes.data(),
                             static_cast<uint32_t>(bytes.size()), put);
  r.pc.IoResult();
  s.PrinterResult = DeviceCode(err);
}

void CheckPrinterIo(Reader& r) {
  pc::Pc& pc = r.pc;
  if (r.start.PrinterResult == kJobEnded) {
    // LastErrorCode keeps the fault already reported, so the job stops at the line's end.
    r.start.PrinterResult = 0;
    return;
  }
  r.LastErrorCode = static_cast<uint16_t>(r.start.PrinterResult);
  r.start.PrinterResult = 0;
  if (r.LastErrorCode == 0) return;
  pc.TextColor(r.colours.AlertColour + 128);
  tk::WriteText(r.tk, "\r\n");
  tk::Alarm(r.tk);
  tk::WriteText(r.tk, "Printer error " + std::to_string(r.LastErrorCode) + "\r\n");
  pc.TextColor(r.colours.TextColour);
  tk::WriteText(r.tk, "\r\n");
  if (const char* text = PrinterErrorText(r.LastErrorCode)) tk::WriteText(r.tk, text);
  WaitForContinue(r);
}

void FilterControlChars(std::string& line) {
  for (char& c : line)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
}

}  // namespace korvu

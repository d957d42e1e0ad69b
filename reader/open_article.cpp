// Loading one article into the line store with its progress display.
#include <algorithm>
#include <string>

#include "reader/messages.h"
#include "reader/reader.h"
#include "reader/video.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

// Keys typed while loading: Esc ends the program, the rest wait in PendingKeys.
void TakeTypedKeys(Reader& r) {
  pc::Pc& pc = r.pc;
  while (pc.KeyAvailable()) {
    // Each key is a byte; a zero starts an extended key whose scan code comes as the next byte.
    uint8_t c = pc.ReadKey();
    if (c == 27) {
      tk::WriteText(r.tk, "\r\n");
      pc.EndProgram(0);
    }
    // When QueueKeyTook did not already consume the second byte of an extended key, that byte is
    // read and queued as well.
    if (!QueueKeyTook(r, c) && c == 0) QueueKey(r, pc.ReadKey());
  }
}

void ReportPartialArticle(Reader& r) {
  tk::Alarm(r.tk);
  // Adding 128 sets the attribute's bit 7, so the warning blinks or gets a bright background.
  r.pc.TextColor(r.colours.AlertColour + 128);
  tk::WriteText(r.tk, "\r\n\r\nInsufficient memory available\r\n\r\n");
  r.pc.TextColor(r.colours.TextColour);
  tk::WriteText(r.tk, std::to_string(LineCount(r)) + " lines could be loaded.");
  WaitForContinue(r);
}

}  // namespace

void OpenArticle(Reader& r) {
  pc::Pc& pc = r.pc;
  const ArticleEntry& entry = *r.visits.VisitStack[r.visits.VisitDepth].Entry;
  LineStore& s = r.lines;
  s.LineCount = 0;
  tk::WriteText(r.tk, "\r\n");
  ClearRowLinks(r);
  uint32_t toRead = 0;
  // Each attempt to open the data file first resets markup, whole lines and blink mode.
  do {
    r.view.MarkupOn = r.view.WholeLines = true;
    SetBlinkMode(r, 1);
  } while (!OpenDataFile(r, entry, toRead));
  if (!StartLineStore(r)) StopForMemory(r);
  tk::HideCursor(r.tk);
  tk::WriteText(r.tk, "Reading " + ShownPath(r.data.DataFilePath) + " (" +
                          std::to_string(entry.Length) + " Bytes)\r\n\r\n");
  tk::WriteText(r.tk, "Bytes read [Abort = <ESC>]:");
  const int row = pc.WhereY();
  const uint16_t handle = static_cast<uint16_t>(r.data.DataHandle);
  uint32_t bytesRead = 0, got = 0;
  do {
    got = 0;
    // Reads at most a full buffer. The min on the next line keeps toRead from wrapping below zero.
    pc.Read(handle, r.data.FileBuffer, std::min(toRead, kFileBufferSize), got);
    toRead -= std::min(got, toRead);
    CheckIoStop(r);
    // The line-end convention is decided from the first buffer only.
    if (bytesRead == 0) DetectLineEnds(r, r.data.FileBuffer, got);
    TakeTypedKeys(r);
    bytesRead += got;
    pc.GotoXY(29, row);
    tk::WriteText(r.tk, std::to_string(bytesRead));
    SplitIntoLines(r, r.data.FileBuffer, got);
  } while (got == kFileBufferSize && s.MemoryAvailable);
  if (s.MemoryAvailable) FinishLineStore(r);
  // Ending the last line may itself need a table that cannot be had.
  if (!s.MemoryAvailable) ReportPartialArticle(r);
  // The reader's handle is marked closed before the file is closed.
  r.data.DataHandle = -1;
  pc.Close(handle);
  CheckIoStop(r);
  pc.ClrScr();
}

}  // namespace korvu

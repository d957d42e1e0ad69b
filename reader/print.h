// Printing the open article or the screen.
#pragma once

#include <string>
#include <string_view>

namespace korvu {

struct Reader;

// Returns with rows 2 to 24 cleared, the pointer window the whole screen and
// RepaintNeeded set; may set LeaveArticle.
void PrintDialog(Reader& r);

// The printer channel "lpt1", open for one job at a time.
// Echoes the answer letter; false, after "Printer not ready", when the
// printer BIOS does not report a selected printer without faults.
bool PrinterReady(Reader& r, char letter);
void OpenPrinter(Reader& r);
void ClosePrinter(Reader& r);
// Sends bytes to the printer unless an earlier result waits to be checked.
void PrinterWrite(Reader& r, std::string_view bytes);
// Takes the pending result into LastErrorCode; reports a failure and waits.
void CheckPrinterIo(Reader& r);
// Every byte below 32 becomes a blank.
void FilterControlChars(std::string& line);

}  // namespace korvu

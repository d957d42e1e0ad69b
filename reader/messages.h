// Telling the user something and leaving: the message box, the continue
// prompt, DOS error texts, the I/O checks after every file step and the exit
// handler that puts the machine back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvu {

struct Reader;

// Writes text (at most 80 characters) centred on the cursor's row.
void WriteCentred(Reader& r, std::string_view text);
// A path as a message shows it: whole when it is short enough to read, else
// its start and its end around "...". Never a path to open.
std::string ShownPath(std::string_view path);
// The text alone on a cleared screen, boxed when it has at most 77 characters.
void ShowMessage(Reader& r, std::string_view text, bool wait);
// "Press any key"; Esc or a click on "(<ESC>=DOS)" ends the program.
void WaitForContinue(Reader& r);
[[noreturn]] void StopForMemory(Reader& r);
void ReportDosError(Reader& r);
void CheckIoContinue(Reader& r);
void CheckIoStop(Reader& r);

// The exit chain step of the reader; ctx is the Reader.
void ExitHandler(void* ctx);
void InstallExitHandler(Reader& r);
// The one-line message shown while the reader ends.
inline constexpr std::string_view kPartingBanner =
    "KORVU 1.0 - thank you for reading Ekla #9 - see you in the next issue!";

}  // namespace korvu

/*
 * Shows two help pages in order. The first clears the screen and centres the credits, the program
 * line and the terms of use, then clears the screen again after the continue prompt so the second
 * page starts empty. The second writes the syntax and a switch table whose YES/NO column comes
 * from settings worked out at start-up, with each row padded into fixed columns.
 */
#include "reader/help.h"

#include <string_view>

#include "reader/messages.h"
#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr std::string_view kProgramName = "KORVU";
constexpr std::string_view kAuthorLine = "Written by Vektor (Halvard Quennell) in 1998";
constexpr std::string_view kProgramLine = " 1.0 is a Ekla #9 compatible text display program.";
constexpr std::string_view kCopyLine =
    "You may copy this program and pass it on freely, as long as it stays unchanged.";
constexpr std::string_view kWarrantyLine =
    "It comes without any warranty: you use it entirely at your own risk.";
// The joined name and program line must stay 55 characters, and each terms line must fit an
// 80-column row; a changed text that breaks either rule stops the build.
static_assert(kProgramName.size() + kProgramLine.size() == 55);
static_assert(kCopyLine.size() <= 80 && kWarrantyLine.size() <= 80);

// Column widths of a switch row are 8 for the name, 41 for the meaning and 5 inside the brackets,
// so every row is 56 characters, for example "S" padded to 8, its meaning padded to 41, then "[NO
// ]".
constexpr int kNameWidth = 8;
constexpr int kMeaningWidth = 41;
constexpr int kStateWidth = 5;

// Pads with spaces up to width but never cuts, so a longer text pushes the later columns to the
// right.
std::string Padded(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.resize(width, ' ');
  return out;
}

// One row of the switch table, without its leading line end.
std::string SwitchRow(const char* name, const char* meaning, bool set) {
  return Padded(name, kNameWidth) + Padded(meaning, kMeaningWidth) + "[" +
         Padded(set ? "YES" : "NO", kStateWidth) + "]";
}

void FirstPage(Reader& r) {
  r.pc.ClrScr();
  tk::WriteText(r.tk, "\r\n");
  WriteCentred(r, kAuthorLine);
  tk::WriteText(r.tk, "\r\n\r\n");
  WriteCentred(r, std::string(kProgramName) + std::string(kProgramLine));
  tk::WriteText(r.tk, "\r\n\r\n");
  WriteCentred(r, kCopyLine);
  tk::WriteText(r.tk, "\r\n");
  WriteCentred(r, kWarrantyLine);
  WaitForContinue(r);
  r.pc.ClrScr();
}

void SecondPage(Reader& r) {
  const tk::ToolkitSettings& ts = r.tk.settings;
  tk::WriteText(r.tk, "\r\nSyntax: ");
  tk::WriteText(r.tk, kProgramName);
  tk::WriteText(r.tk,
                " filename/switches (or SET KESP=switches)\r\n"
                "(SET SKESP=path to save/restore command lines from/to SKESP.KEY)\r\n\r\n");
  tk::WriteText(r.tk, "switch         meaning                          [switch set]\r\n");
  struct Row {
    const char* name;
    const char* meaning;
    bool set;
  };
  // The states are the settings start-up derived, not the letters typed: V
  // shows YES whenever the screen is not written directly, B on a monochrome
  // adapter too.
  const Row rows[] = {
      {"!", "do not use file SKESP.KEY", !ts.HistoryEnabled},
      {"B", "black and white", ts.Monochrome},
      {"C", "printer output for control characters", !r.sw.FilterControls},
      {"H,?", "display help screen on start of program", true},
      {"S", "check for snow on monitor", r.sw.AvoidSnow},
      {"T", "print TABs as single characters", !ts.TabRejected},
      {"V", "use standard video procedures only", !ts.DirectScreen},
  };
  // Each row starts with its own line end, so after the header's line end one blank line sits
  // above the first row.
  for (const Row& row : rows)
    tk::WriteText(r.tk, "\r\n" + SwitchRow(row.name, row.meaning, row.set));
  WaitForContinue(r);
}

}  // namespace

void ShowHelp(Reader& r) {
  FirstPage(r);
  SecondPage(r);
}

}  // namespace korvu

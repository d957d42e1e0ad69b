// The terminal host on a terminal of 80x24: rows 1 to 24 are shown while the
// cursor is hidden (wherever it rests), rows 2 to 25 while it is shown on
// row 25, and a click is taken at the PC row shown where it was made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

constexpr uint16_t kHidden = 0x2020, kUnderline = 0x0607;

std::string RowText(int row) {
  char text[16];
  std::snprintf(text, sizeof text, "row %02d", row);
  return text;
}

// Each row says its number; the cursor rests on row 25. 's' shows the
// cursor there, 'h' hides it again; each click reports the cell it reached.
void RowsAndClicks(TermHost& host, Pc& machine, int report) {
  for (int row = 1; row <= kRows; ++row) {
    const std::string text = RowText(row);
    for (size_t i = 0; i < text.size(); ++i)
      machine.PokeCell(static_cast<int>(i) + 1, row, static_cast<uint8_t>(text[i]), 0x07);
  }
  machine.SetCursorPosBios(0, kRows - 1);
  machine.SetCursorShapeBios(kHidden);
  host.Present(machine);
  Report(report, "hidden");
  int presses = 0;
  for (;;) {
    host.Poll(machine, true);
    while (machine.KeysWaiting() > 0) {
      const uint8_t k = machine.ReadKey();
      if (k == 'q') return;
      machine.SetCursorShapeBios(k == 's' ? kUnderline : kHidden);
      host.Present(machine);
      Report(report, k == 's' ? "shown" : "hidden");
    }
    if (machine.mouse.presses[0] != presses) {
      presses = machine.mouse.presses[0];
      Report(report, "cell " + std::to_string(machine.mouse.x / 8 + 1) + "," +
                         std::to_string(machine.mouse.y / 8 + 1));
    }
  }
}

TEST(TermHostRows, TwentyFourLinesShowTheRowsThatMatter) {
  struct Step {
    const char* what;
    std::string typed;
    std::string report;
    const char* drawnNow;  // a row's text sent for this step, or null
    const char* notDrawn;  // a row's text that must not be sent for it, or null
  } steps[] = {
      {"start: the cursor hidden on row 25", "", "hidden", "row 24", "row 25"},
      {"a click on the top line", "\x1b[<0;5;1M\x1b[<0;5;1m", "cell 5,1", nullptr, nullptr},
      {"a click on the last line", "\x1b[<0;6;24M\x1b[<0;6;24m", "cell 6,24", nullptr, nullptr},
      {"a click below the last line", "\x1b[<0;7;30M\x1b[<0;7;30m", "cell 7,24", nullptr, nullptr},
      {"the cursor shown on row 25", "s", "shown", "row 25", nullptr},
      {"a click on the top line", "\x1b[<0;5;1M\x1b[<0;5;1m", "cell 5,2", nullptr, nullptr},
      {"a click on the last line", "\x1b[<0;6;24M\x1b[<0;6;24m", "cell 6,25", nullptr, nullptr},
      {"the cursor hidden again", "h", "hidden", "row 01", "row 25"},
      {"a click on the top line", "\x1b[<0;8;1M\x1b[<0;8;1m", "cell 8,1", nullptr, nullptr},
  };
  PtyChild child("xterm-256color", 80, 24, RowsAndClicks);
  ASSERT_TRUE(child.started());
  size_t mark = 0;
  for (const Step& s : steps) {
    child.Type(s.typed);
    ASSERT_EQ(child.WaitForReport([&](const std::string& l) { return l == s.report; }), s.report)
        << s.what;
    const std::string drawn = child.drawn().substr(mark);
    mark = child.drawn().size();
    EXPECT_EQ(drawn.find("Please enlarge"), std::string::npos) << s.what;
    if (s.drawnNow != nullptr) {
      EXPECT_NE(drawn.find(s.drawnNow), std::string::npos) << s.what;
    }
    if (s.notDrawn != nullptr) {
      EXPECT_EQ(drawn.find(s.notDrawn), std::string::npos) << s.what;
    }
  }
  child.Type("q");
  const int status = child.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace pc

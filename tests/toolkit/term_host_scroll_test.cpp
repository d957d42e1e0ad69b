// What the terminal host sends when the text rows scroll by one: the rows move
// with the terminal's scroll region, only the new row and the changed status
// cell are written, and the update ends without setting colours no cell uses.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

constexpr uint8_t kText = 0x0F, kBlank = 0x0B, kStatus = 0x30;

std::string LineText(int n) {
  return "  " + std::to_string(n) + "  line number " + std::to_string(n) + " of the chronicle";
}

// Status on row 1, article lines top..top+22 on rows 2 to 24, nothing on row 25.
void ShowPage(Pc& machine, int top) {
  for (int col = 1; col <= kColumns; ++col) {
    machine.PokeCell(col, 1, ' ', kStatus);
    machine.PokeCell(col, 25, ' ', kStatus);
  }
  const std::string status = " Line: " + std::to_string(top);
  for (size_t i = 0; i < status.size(); ++i)
    machine.PokeCell(static_cast<int>(i) + 1, 1, static_cast<uint8_t>(status[i]), kStatus);
  for (int row = 2; row <= 24; ++row) {
    const std::string text = LineText(top + row - 2);
    for (int col = 1; col <= kColumns; ++col) {
      const size_t i = static_cast<size_t>(col - 1);
      machine.PokeCell(col, row, i < text.size() ? static_cast<uint8_t>(text[i]) : ' ',
                       i < text.size() ? kText : kBlank);
    }
  }
}

// Shows line 1 at the top, then line 2 at the top once a key comes.
void ScrollOnce(TermHost& host, Pc& machine, int report) {
  machine.SetCursorShapeBios(0x2000);  // hidden, as the reader keeps it
  ShowPage(machine, 1);
  host.Present(machine);
  Report(report, "first");
  machine.ReadKey();
  ShowPage(machine, 2);
  host.Present(machine);
  Report(report, "second");
  machine.ReadKey();
}

TEST(TermHostScroll, OneLineDownSendsOneRow) {
  PtyChild child("xterm-256color", 80, 25, ScrollOnce);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "first"; }), "first");
  const size_t mark = child.drawn().size();
  child.Type("x");
  ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "second"; }), "second");
  const std::string sent = child.drawn().substr(mark);
  EXPECT_NE(sent.find("\x1b[2;24r"), std::string::npos) << "no scroll region";
  EXPECT_NE(sent.find(LineText(24)), std::string::npos) << "the new row is missing";
  for (int n = 2; n <= 23; ++n)
    EXPECT_EQ(sent.find(LineText(n) + " "), std::string::npos) << "row of line " << n << " sent";
  // Light grey on black is on no cell: setting it would be a reset's doing.
  EXPECT_EQ(sent.find("\x1b[37m\x1b[40m"), std::string::npos) << sent;
  EXPECT_LT(sent.size(), LineText(24).size() + 90) << sent;
  child.Type("x");
  int status = child.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace pc

// The terminal given back: its last clear is made in the terminal's own
// colours, so a terminal without an alternate screen (GNU screen's default)
// is left blank as the user's own, not in the black of the PC's last screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

// Follows the background colour through the SGR sequences of what was sent
// and tells, for each clear of the screen ("ESC [ 2 J", or "ESC [ J" after
// "ESC [ H"), whether the terminal's own background was in force.
struct Clear {
  size_t at;
  bool ownBackground;
};

std::vector<Clear> ClearsOf(const std::string& out) {
  std::vector<Clear> clears;
  bool own = true;
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\x1b' || out[i + 1] != '[') continue;
    size_t end = i + 2;
    while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
    if (end >= out.size()) break;
    const std::string params = out.substr(i + 2, end - i - 2);
    if (out[end] == 'J' && (params == "2" || params.empty() || params == "0")) {
      clears.push_back({i, own});
    } else if (out[end] == 'm') {
      // Each parameter in turn: 0 (or none) and 49 give the terminal's own
      // background; 40-47, 100-107 and 48;5;n a colour.
      std::vector<int> p;
      size_t at = 0;
      do {
        const size_t semi = params.find(';', at);
        const std::string one = params.substr(at, semi == std::string::npos ? semi : semi - at);
        p.push_back(one.empty() ? 0 : std::stoi(one));
        at = semi == std::string::npos ? params.size() + 1 : semi + 1;
      } while (at <= params.size());
      for (size_t k = 0; k < p.size(); ++k) {
        if (p[k] == 0 || p[k] == 49) own = true;
        if ((p[k] >= 40 && p[k] <= 47) || (p[k] >= 100 && p[k] <= 107)) own = false;
        if (p[k] == 48) {
          own = false;
          k += 2;
        } else if (p[k] == 38) {
          k += 2;
        }
      }
    }
    i = end;
  }
  return clears;
}

// The last clear of what a run drew came after MARK, in the terminal's own
// background.
void ExpectLeftBlankInOwnColours(const std::string& drawn, size_t mark, const char* term) {
  const std::vector<Clear> clears = ClearsOf(drawn);
  ASSERT_FALSE(clears.empty()) << term;
  EXPECT_GE(clears.back().at, mark)
      << term << ": no clear after the last screen: " << testing::PrintToString(drawn.substr(mark));
  EXPECT_TRUE(clears.back().ownBackground)
      << term << ": " << testing::PrintToString(drawn.substr(mark));
}

TEST(TermHostLastClear, TheTerminalIsLeftBlankInItsOwnColours) {
  for (const char* term : {"xterm-256color", "screen", "screen-256color", "xterm", "linux"}) {
    PtyChild child(term, 80, 25, [](TermHost& host, Pc& machine, int report) {
      // The program's last screen: cleared in light grey on black, a line on blue.
      for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kColumns; ++col) machine.PokeCell(col, row, ' ', 0x07);
      for (int col = 1; col <= 20; ++col) machine.PokeCell(col, 10, 'x', 0x1F);
      host.Present(machine);
      Report(report, "drawn");
      machine.ReadKey();  // the end waits, so that what it sends comes after the mark
    });
    ASSERT_TRUE(child.started()) << term;
    ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "drawn"; }), "drawn")
        << term;
    const size_t mark = child.drawn().size();
    child.Type("q");
    const int status = child.WaitForEnd();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << term << ": " << status;
    ExpectLeftBlankInOwnColours(child.drawn(), mark, term);
  }
}

// A signal that ends the program at once gives the terminal back with the same
// last clear in the terminal's own colours.
TEST(TermHostLastClear, ASignalLeavesTheTerminalBlankInItsOwnColours) {
  for (const char* term : {"xterm-256color", "screen", "linux"}) {
    PtyChild child(term, 80, 25, [](TermHost& host, Pc& machine, int report) {
      for (int col = 1; col <= 20; ++col) machine.PokeCell(col, 10, 'x', 0x1F);
      host.Present(machine);
      Report(report, "drawn");
      for (;;) host.Poll(machine, true);
    });
    ASSERT_TRUE(child.started()) << term;
    ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "drawn"; }), "drawn")
        << term;
    const size_t mark = child.drawn().size();
    kill(child.pid(), SIGUSR1);
    const int status = child.WaitForEnd();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << term << ": " << status;
    ExpectLeftBlankInOwnColours(child.drawn(), mark, term);
  }
}

}  // namespace
}  // namespace pc

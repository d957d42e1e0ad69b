// A busy program that changes the screen between key checks is drawn at most
// once a frame, and what it shows when it waits is always drawn.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/pty_child.h"

namespace pc {
namespace {

using pty::PtyChild;
using pty::Report;

constexpr int kChanges = 2000;

// Flips the top left cell between two shades, checking for keys after each
// flip as a loading program does, then shows a full block and waits.
void BusyThenWait(TermHost&, Pc& machine, int report) {
  Report(report, "ready");
  for (int i = 0; i < kChanges; ++i) {
    machine.PokeCell(1, 1, i % 2 ? 0xB1 : 0xB0, 0x07);
    uint32_t pos = 0;
    machine.Seek(999, 0, SeekFrom::kStart, pos);  // a step of work, as a read is
    machine.KeyAvailable();
  }
  machine.PokeCell(1, 1, 0xDB, 0x07);
  Report(report, "done");
  machine.ReadKey();
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(TermHostFrames, ABusyProgramIsDrawnAFrameAtATime) {
  PtyChild child("xterm-256color", 80, 25, BusyThenWait);
  ASSERT_TRUE(child.started());
  ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "ready"; }), "ready");
  ASSERT_EQ(child.WaitForReport([](const std::string& l) { return l == "done"; }), "done");
  child.Type("x");
  int status = child.WaitForEnd();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string& drawn = child.drawn();
  // Each frame lasts 20 ms; the loop would have to take 4 s to draw 200.
  EXPECT_LT(Count(drawn, "\u2591") + Count(drawn, "\u2592"), 200u);
  EXPECT_NE(drawn.find("\u2588"), std::string::npos) << "the waiting screen was not drawn";
}

}  // namespace
}  // namespace pc

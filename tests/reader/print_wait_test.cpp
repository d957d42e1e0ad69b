// Waiting on a slow or hung printer command: the job goes to it as it is
// printed, the clock runs and keys are read while the reader waits, and ^U
// or Esc typed during the wait ends the job as a printer write fault.
#include <gtest/gtest.h>

#include <string>

#include "tests/reader/prompt_machine.h"

namespace korvu {
namespace {

using namespace korvu::testing;

bool Contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

std::string ScreenText(const Snapshot& s) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += s.Row(row) + "\n";
  return text;
}

std::string ClockOf(const Snapshot& s) {
  return s.Row(25).substr(25, 8);
}

// The 40 lines of "line N" with their CR LF.
std::string WholeArticle() {
  std::string out;
  for (int i = 1; i <= 40; ++i) out += "line " + std::to_string(i) + "\r\n";
  return out;
}

TEST(PrintWait, ASlowCommandGetsTheWholeJob) {
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 40)));
  m.host().SetSlowPrinter(16, 8, 5);  // 16 bytes in the pipe, 8 read a tick, ends 5 ticks after
  m.Key(16).Key('w');
  m.host().Wait(200);  // keys typed while the article prints are dropped
  EXPECT_EQ(m.End(), 0);
  EXPECT_EQ(m.sim().Printed(), WholeArticle());
  EXPECT_EQ(m.host().jobsEnded, 1);
  EXPECT_EQ(m.host().jobsCancelled, 0);
  EXPECT_EQ(m.last().Row(2).substr(0, 7), "line 1 ");
}

TEST(PrintWait, CtrlUOrEscEndsTheWaitAsAWriteFault) {
  struct Case {
    const char* name;
    uint8_t key;
    size_t pipe;      // bytes the command holds unread: a full pipe, or the job whole
    bool atTheClose;  // the wait is for the command to end, after the last line
  };
  const Case cases[] = {
      {"^U on a full pipe", 21, 16, false},
      {"Esc on a full pipe", 27, 16, false},
      {"^U at the close", 21, 4096, true},
      {"Esc at the close", 27, 4096, true},
  };
  for (const Case& c : cases) {
    PromptMachine m;
    m.WriteMagazine(Article("index", Numbered("line", 40)));
    m.host().SetSlowPrinter(c.pipe, 0, -1);  // a command that never reads nor ends
    m.Key(16);
    const size_t dialog = m.Mark();
    m.Key('w');
    m.host().Wait(40);  // about two seconds of waiting
    const size_t waiting = m.Mark();
    m.Key('x');  // another key is read and does not end the wait
    m.host().Wait(2);
    m.Key(c.key);
    const size_t report = m.Mark();
    m.Key(' ');  // the one report's continue prompt
    const size_t after = m.Mark();
    EXPECT_EQ(m.End(), 0) << c.name;
    // The clock ran during the wait.
    EXPECT_NE(ClockOf(m.At(waiting)), ClockOf(m.At(dialog))) << c.name;
    EXPECT_TRUE(Contains(ScreenText(m.At(waiting)), "Printing file... [Press ^U to interrupt]"))
        << c.name;
    const std::string text = ScreenText(m.At(report));
    EXPECT_TRUE(Contains(text, "\nPrinter error 160 ")) << c.name << "\n" << text;
    EXPECT_TRUE(Contains(text, "\nDevice write fault ")) << c.name;
    EXPECT_TRUE(Contains(text, "---> Press any key to continue (<ESC>=DOS)")) << c.name;
    EXPECT_EQ(m.host().jobsCancelled, 1) << c.name;
    EXPECT_EQ(m.host().jobsEnded, 0) << c.name;
    // The command got what it took before the wait, and nothing after.
    EXPECT_EQ(m.sim().Printed(), WholeArticle().substr(0, c.atTheClose ? std::string::npos : 16))
        << c.name;
    // One report, then the dialog ended and the article is still open: Esc did not leave it.
    EXPECT_EQ(m.At(after).Row(2).substr(0, 7), "line 1 ") << c.name << "\n"
                                                          << ScreenText(m.At(after));
  }
}

TEST(PrintWait, ASignalWhileWaitingEndsTheJobAndTheProgram) {
  PromptMachine m;
  m.WriteMagazine(Article("index", Numbered("line", 40)));
  m.host().SetSlowPrinter(4096, 0, -1);
  m.Key(16).Key('w');
  m.host().Wait(10);
  m.host().Terminate();
  EXPECT_EQ(m.Run(), 0);
  EXPECT_TRUE(m.host().ScriptDone());
  EXPECT_EQ(m.host().jobsCancelled, 1);
}

}  // namespace
}  // namespace korvu

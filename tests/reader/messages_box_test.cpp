// The message box, the continue prompt and the DOS error texts.
#include <gtest/gtest.h>

#include "reader/messages.h"
#include "tests/reader/startup_support.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::RunInReader;

// Each block starts from a fresh simulated PC, so no screen carries over between blocks. A
// 77-character message gets a frame from column 1 to 79 over rows 10 to 14, with the text on row
// 12. At 78 characters the text goes out unboxed on row 10.
TEST(MessagesBox, BoxedUpTo77CharactersPlainBeyond) {
  {
    sim::SimPc sim;
    Reader r(sim.pc());
    RunInReader(sim, r, [](Reader& rd) { ShowMessage(rd, std::string(77, 'm'), false); });
    EXPECT_EQ(sim.Char(1, 10), 0xC9);
    EXPECT_EQ(sim.Char(79, 10), 0xBB);
    EXPECT_EQ(sim.Char(1, 12), 0xBA);
    EXPECT_EQ(sim.Char(2, 12), 'm');
    EXPECT_EQ(sim.Char(1, 14), 0xC8);
    EXPECT_EQ(sim.Attr(2, 12), 0x30);  // black on cyan
    // Column 80 lies just past the frame's right edge, so it must not carry the box's inside
    // attribute.
    EXPECT_EQ(sim.Attr(80, 12), 0x0B);
  }
  {
    sim::SimPc sim;
    Reader r(sim.pc());
    RunInReader(sim, r, [](Reader& rd) { ShowMessage(rd, std::string(78, 'p'), false); });
    // Without a box the text starts at column 1 of row 10, and row 9 above it stays blank.
    EXPECT_EQ(sim.Row(10).substr(0, 78), std::string(78, 'p'));
    EXPECT_EQ(sim.Char(1, 9), ' ');
  }
  {
    sim::SimPc sim;
    Reader r(sim.pc());
    RunInReader(sim, r, [](Reader& rd) { ShowMessage(rd, "", false); });
    // With no text the two frame columns touch at 40 and 41, so an empty box is centred on the 80
    // columns and column 39 stays blank.
    EXPECT_EQ(sim.Char(40, 10), 0xC9);
    EXPECT_EQ(sim.Char(41, 10), 0xBB);
    EXPECT_EQ(sim.Char(39, 10), ' ');
  }
}

// Codes 2 and 18 share one text. A code with no text of its own, 100 here, is reported as "runtime
// error" and the number.
TEST(MessagesBox, ReportDosErrorTexts) {
  struct {
    uint16_t code;
    const char* text;
  } cases[] = {
      {2, "file not found\r\n"},
      {18, "file not found\r\n"},
      {3, "path not found\r\n"},
      {5, "file access denied\r\n"},
      {15, "invalid drive\r\n"},
      {152, "drive not ready\r\n"},
      {162, "hardware failure\r\n\r\npossible reason: bad disk format\r\n"},
      {100, "runtime error 100\r\n"},
  };
  for (const auto& c : cases) {
    sim::SimPc sim;
    Reader r(sim.pc());
    RunInReader(sim, r, [&](Reader& rd) {
      rd.LastErrorCode = c.code;
      ReportDosError(rd);
    });
    // The leading CR LF checks that each text starts on a line of its own. Streaming c.code names
    // the case that failed.
    EXPECT_TRUE(Contains(sim.host().consoleLog, std::string("\r\n") + c.text)) << c.code;
  }
}

// Code 4 prints its advice and waits for the scripted key. It then ends the run with status 0
// without coming back into the lambda, so returned stays false.
TEST(MessagesBox, TooManyFilesWaitsAndNeverReturns) {
  sim::SimPc sim;
  Reader r(sim.pc());
  bool returned = false;
  // The key is scripted before the run so that the wait inside ReportDosError has something to
  // read.
  sim.host().Key('x');
  EXPECT_EQ(RunInReader(sim, r,
                        [&](Reader& rd) {
                          rd.LastErrorCode = 4;
                          ReportDosError(rd);
                          returned = true;
                        }),
            0);
  EXPECT_FALSE(returned);
  EXPECT_TRUE(Contains(sim.host().consoleLog, "Increase number of FILES and BUFFERS"));
}

// Whether the continue prompt returned (true) or ended the program.
bool Continues(sim::SimPc& sim) {
  Reader r(sim.pc());
  bool back = false;
  RunInReader(sim, r, [&](Reader& rd) {
    // The mouse flag is copied from the simulated PC so that the click cases below run with a
    // mouse present exactly when one is installed.
    rd.tk.settings.MousePresent = rd.pc.mouse.installed;
    WaitForContinue(rd);
    back = true;
  });
  return back;
}

// Answers by key: any key continues except Esc, and the extended key's code pair answers before
// the following Esc is read. On row 3, "(<ESC>=DOS)" fills columns 32 to 42, since the prompt's
// first 31 characters are "---> Press any key to continue ". A left click there ends the program,
// while column 31 continues.
TEST(MessagesBox, ContinuePromptAnswers) {
  struct Case {
    const char* what;
    std::function<void(pc::SimHost&)> script;
    bool continues;
  };
  const int row = 3;  // two line ends from row 1
  std::vector<Case> cases = {
      {"a key", [](pc::SimHost& h) { h.Key('a'); }, true},
      {"an extended key", [](pc::SimHost& h) { h.Ext(0x48).Key(27); }, true},
      {"esc", [](pc::SimHost& h) { h.Key(27); }, false},
      {"right click", [](pc::SimHost& h) { h.Click(5, row, 1); }, false},
      {"left click on (<ESC>=DOS)", [](pc::SimHost& h) { h.Click(32, row); }, false},
      {"left click on column 42", [](pc::SimHost& h) { h.Click(42, row); }, false},
      {"left click on column 31", [](pc::SimHost& h) { h.Click(31, row); }, true},
  };
  for (auto& c : cases) {
    sim::SimPc sim;
    c.script(sim.host());
    EXPECT_EQ(Continues(sim), c.continues) << c.what;
  }
}

// The lambda spins until the scripted 'x' has arrived and then stuffs "abc" into PendingKeys.
// Neither may answer the prompt: only the Esc sent five ticks later may, which is why back stays
// false.
TEST(MessagesBox, KeysTypedBeforeThePromptAreDropped) {
  sim::SimPc sim;
  Reader r(sim.pc());
  sim.host().Key('x').Wait(5).Key(27);
  bool back = false;
  RunInReader(sim, r, [&](Reader& rd) {
    while (!rd.pc.KeyAvailable()) {
    }
    rd.tk.PendingKeys = "abc";
    WaitForContinue(rd);
    back = true;
  });
  EXPECT_FALSE(back);  // answered by the Esc typed after the prompt
  // ScriptDone shows that every scripted event was consumed, the Esc included.
  EXPECT_TRUE(sim.host().ScriptDone());
}

}  // namespace
}  // namespace korvu

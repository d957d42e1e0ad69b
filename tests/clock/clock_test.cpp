// The clock on a simulated PC: installed under a recording video BIOS and a
// counting tick handler, driven one timer tick at a time.
#include "clock/clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sim_pc.h"
#include "toolkit/platform/pc.h"

namespace clk {
namespace {

// Packs the clock's place as row in the high byte and column in the low, both counted from zero:
// row 24, column 25. Field() and Attr() address that same place as row 25, columns 26 to 33.
constexpr uint16_t kRow25Column26 = (24 << 8) | 25;

// The handlers found in the vector table before the clock comes: a video BIOS
// that records every call and a tick handler that counts.
struct Below {
  // Polled from inside a video call, so a timer tick can arrive while the BIOS call is still in
  // progress.
  pc::Pc* machine = nullptr;
  // The video handler found before the recorder hooked vector 0x10; each recorded call is passed
  // on to it.
  pc::Vector bios;
  // Each video call in order, with the registers as they were on entry, so tests can read the
  // function from AH and the character from AL.
  std::vector<pc::Regs> calls;
  // Counts the ticks that reach the handler below the clock, showing that the clock passes each
  // one on.
  int ticks = 0;
  // Set by a test: the next video call lets this many timer ticks pass inside it.
  int ticksInsideNextCall = 0;
  // Gives the recorder the host, so it can advance the tick count inside a call.
  sim::SimPc* sim = nullptr;
};

// Records the call and may let ticks pass inside it. It then hands the call to the saved BIOS, so
// the screen and cursor change as they would without the recorder.
void RecordingVideo(void* ctx, pc::Regs& r) {
  Below& b = *static_cast<Below*>(ctx);
  b.calls.push_back(r);
  if (b.ticksInsideNextCall > 0) {
    const int n = b.ticksInsideNextCall;
    // Cleared before the ticks run, so a video call made during them does not start another round.
    b.ticksInsideNextCall = 0;
    b.sim->host().AdvanceTicks(n);
    // Delivers the ticks while this video call has not yet returned.
    b.machine->Poll();
  }
  b.bios.fn(b.bios.ctx, r);
}

void CountingTick(void* ctx, pc::Regs&) {
  ++static_cast<Below*>(ctx)->ticks;
}

class ClockTest : public ::testing::Test {
 protected:
  // Hooks the recorder on vector 0x10 first, so a clock installed later chains down to it. The
  // counter goes on vector 0x1C, so the clock's tick hook sits above it. The start is the tick
  // count of the 12:00:00 case.
  void SetUp() override {
    StartAt(786520);
    below_.machine = &pc();
    below_.sim = &sim_;
    // Saved before hooking, so the recorder can chain to the real BIOS.
    below_.bios = pc().GetVector(0x10);
    pc().SetVector(0x10, {&RecordingVideo, &below_});
    pc().SetVector(0x1C, {&CountingTick, &below_});
  }

  // The machine's clock at a tick count, the ticks on the way not counted.
  void StartAt(uint32_t ticks) {
    sim_.host().SetTicks(ticks);
    // Lets the machine take in the new count; whatever the counter saw on the way is then zeroed.
    pc().Poll();
    below_.ticks = 0;
  }

  pc::Pc& pc() { return sim_.pc(); }

  // Installs the clock, places it at kRow25Column26 and sets attribute 0x40 through command 3's
  // high byte. The display stays off until command 1.
  void Install() {
    InstallClock(pc(), c_);
    ASSERT_TRUE(ClockControl(pc(), c_, 2, kRow25Column26));
    ASSERT_TRUE(ClockControl(pc(), c_, 3 | (0x40 << 8), 0));
  }

  // One timer tick; returns the characters written by the video BIOS during it.
  std::string Tick() {
    const size_t before = below_.calls.size();
    sim_.host().AdvanceTicks(1);
    pc().Poll();
    std::string written;
    // Only function 0x09 writes a character, its code in AL; cursor reads and moves are left out.
    for (size_t i = before; i < below_.calls.size(); ++i)
      if (below_.calls[i].ah() == 0x09) written.push_back(static_cast<char>(below_.calls[i].al()));
    return written;
  }

  // The eight characters on row 25 from index 25, where kRow25Column26 puts the clock.
  std::string Field() { return sim_.Row(25).substr(25, 8); }

  sim::SimPc sim_;
  Below below_;
  ClockState c_;
};

// A tick count and the eight characters the clock must show for it.
struct TimeCase {
  uint32_t ticks;
  const char* shown;
};

class ClockTime : public ClockTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(ClockTime, TheFirstDrawingShowsTheTimeOfTheTickCount) {
  // The count reaches the case's value with the first tick after the display goes on.
  const uint32_t t = GetParam().ticks;
  // For zero the start is the day's last tick, so this case also covers the count wrapping to
  // zero.
  StartAt(t == 0 ? pc::kTicksPerDay - 1 : t - 1);
  Install();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  EXPECT_EQ(Tick(), GetParam().shown);
  EXPECT_EQ(pc().TickCount(), t);
  EXPECT_EQ(Field(), GetParam().shown);
  // Each of the eight cells carries the attribute that Install set.
  for (int col = 26; col <= 33; ++col) EXPECT_EQ(sim_.Attr(col, 25), 0x40) << "column " << col;
}

// Covers the first whole second at 19 ticks, the 12:00:00 start of the other tests, and the day's
// last ticks, which show 24:00:00.
INSTANTIATE_TEST_SUITE_P(
    Ticks, ClockTime,
    ::testing::Values(TimeCase{0, "00:00:00"}, TimeCase{18, "00:00:00"}, TimeCase{19, "00:00:01"},
                      TimeCase{65536, "00:59:59"}, TimeCase{786520, "12:00:00"},
                      TimeCase{819291, "12:30:00"}, TimeCase{1572863, "23:59:51"},
                      TimeCase{1572864, "23:59:50"}, TimeCase{1573031, "23:59:59"},
                      TimeCase{1573032, "24:00:00"}, TimeCase{1573039, "24:00:00"}));

// ClockText fills exactly eight characters with no terminator, so the string is built with an
// explicit length.
TEST(ClockText, TheLastEightTicksOfTheDayShowMidnightAsTwentyFour) {
  for (uint32_t t = 1573032; t < pc::kTicksPerDay; ++t) {
    char text[8];
    ClockText(t, text);
    EXPECT_EQ(std::string(text, 8), "24:00:00") << "tick " << t;
  }
}

// With the display off, the hooks must neither write nor change row 25, yet still pass each tick
// on.
TEST_F(ClockTest, DrawsNothingUntilTheDisplayIsSwitchedOn) {
  Install();
  const std::string before = sim_.Row(25);
  for (int i = 0; i < 60; ++i) ASSERT_EQ(Tick(), "") << "tick " << i;
  EXPECT_EQ(sim_.Row(25), before);
  EXPECT_EQ(below_.ticks, 60);  // every tick still reached the handler below
}

// The countdown starts out due: the first tick after switching on draws, then every 18th, giving
// 1, 19, 37 and 55 within 60 ticks.
TEST_F(ClockTest, DrawsAtTheFirstFreeTickThenEveryEighteen) {
  Install();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  std::vector<int> drawn;
  for (int i = 1; i <= 60; ++i)
    if (!Tick().empty()) drawn.push_back(i);
  EXPECT_EQ(drawn, (std::vector<int>{1, 19, 37, 55}));
}

// Also checks that the caller's cursor, column 4 and row 6, is restored after the drawing.
TEST_F(ClockTest, ADrawingTakesTwentyVideoCallsAndPutsTheCursorBack) {
  Install();
  pc().SetCursorPosBios(4, 6);
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  const size_t before = below_.calls.size();
  ASSERT_EQ(Tick().size(), 8u);
  std::string functions;
  for (size_t i = before; i < below_.calls.size(); ++i)
    functions.push_back(static_cast<char>(below_.calls[i].ah()));
  // The drawing reads mode and page (0x0F), reads the cursor (0x03) and moves to the field (0x02).
  // For each of the 8 characters it writes (0x09) and steps on (0x02), and a last 0x02 puts the
  // cursor back: 3 + 16 + 1 = 20 calls.
  std::string expected = "\x0F\x03\x02";
  for (int i = 0; i < 8; ++i) expected += "\x09\x02";
  expected += "\x02";
  EXPECT_EQ(functions, expected);
  int col = 0, row = 0;
  pc().CursorPosBios(col, row);
  EXPECT_EQ(col, 4);
  EXPECT_EQ(row, 6);
}

// Page 1 is made active with its own cursor at row 3, column 10, while page 0's cursor is put
// somewhere else.
TEST_F(ClockTest, DrawsOnTheActivePageAndPutsThatPagesCursorBack) {
  Install();
  pc::Regs page;
  // Function 5 with AL 1 selects page 1 as the active page.
  page.ax = 0x0501;
  pc().Interrupt(0x10, page);
  pc::Regs place;
  place.ax = 0x0200;
  place.bx = 0x0100;
  // Function 2 with BH 1 places page 1's cursor at row 3 (DH), column 10 (DL).
  place.dx = (3 << 8) | 10;
  pc().Interrupt(0x10, place);
  pc().SetCursorPosBios(1, 2);  // page 0's cursor, which the clock must not touch
  const std::string screen = sim_.Text();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  const size_t before = below_.calls.size();
  ASSERT_EQ(Tick().size(), 8u);
  for (size_t i = before; i < below_.calls.size(); ++i)
    if (below_.calls[i].ah() == 0x09 || below_.calls[i].ah() == 0x02) {
      EXPECT_EQ(below_.calls[i].bh(), 1);
    }
  // The BIOS data area keeps one two-byte cursor word per page, so +2 is page 1's word. It must be
  // back at row 3, column 10.
  EXPECT_EQ(pc().BdaWord(pc::bda::kCursorPos + 2), (3 << 8) | 10);
  EXPECT_EQ(pc().BdaWord(pc::bda::kCursorPos), (2 << 8) | 1);
  EXPECT_EQ(sim_.Text(), screen);  // page 0 is what the display shows
}

// The recorder lets one tick pass inside a mode query. The clock's tick hook must see that a video
// call is running and not draw, yet still pass the tick on.
TEST_F(ClockTest, ATickDuringAVideoCallDrawsNothingAndIsNotLost) {
  Install();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  below_.ticksInsideNextCall = 1;
  const size_t before = below_.calls.size();
  pc::Regs mode;
  mode.ax = 0x0F00;
  pc().Interrupt(0x10, mode);
  EXPECT_EQ(below_.calls.size(), before + 1);  // the call itself, no drawing inside it
  EXPECT_EQ(below_.ticks, 1);                  // the tick was passed on all the same
  // Busy is back to zero once the outer call has returned.
  EXPECT_EQ(c_.Busy, 0);
  EXPECT_EQ(Tick().size(), 8u);  // the countdown waited: the next free tick draws
}

// Function 3 returns the BIOS's cursor in DX, row high and column low. The carry the caller set
// must come back unchanged.
TEST_F(ClockTest, TheVideoHookReturnsTheBiosRegistersWithTheCallersFlags) {
  Install();
  pc().SetCursorPosBios(7, 9);
  pc::Regs r;
  r.ax = 0x0300;
  r.carry = true;
  pc().Interrupt(0x10, r);
  EXPECT_EQ(r.dx, (9 << 8) | 7);
  EXPECT_TRUE(r.carry);
}

// Two toggles leave the display off, so 40 ticks draw nothing. A third toggle turns it on and the
// very next tick draws; a fourth turns it off again.
TEST_F(ClockTest, ToggleTwiceLeavesTheDisplayAsItWas) {
  Install();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Tick(), "");
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  EXPECT_EQ(Tick().size(), 8u);
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  const std::string shown = Field();
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Tick(), "");
  EXPECT_EQ(Field(), shown);  // switched off, the last time stays
}

// A new place (row 0, column 72) and attribute 0x70 take effect only at the next drawing. The new
// place stays blank for the 17 ticks between, and the old place keeps its look.
TEST_F(ClockTest, PositionAndAttributeShowAtTheNextDrawingOnly) {
  Install();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  ASSERT_EQ(Tick().size(), 8u);
  ASSERT_TRUE(ClockControl(pc(), c_, 2, (0 << 8) | 72));
  ASSERT_TRUE(ClockControl(pc(), c_, 3 | (0x70 << 8), 0));
  EXPECT_EQ(sim_.Row(1).substr(72, 8), std::string(8, ' '));
  EXPECT_EQ(sim_.Attr(26, 25), 0x40);
  for (int i = 0; i < 17; ++i) ASSERT_EQ(Tick(), "");
  ASSERT_EQ(Tick().size(), 8u);
  // Index 74 is the third character of the field that starts at index 72, the first colon.
  EXPECT_EQ(sim_.Row(1)[74], ':');
  // Column 80, counted from one, is index 79, the field's last cell.
  EXPECT_EQ(sim_.Attr(80, 1), 0x70);
  EXPECT_EQ(sim_.Attr(26, 25), 0x40);  // the old place keeps what it showed
}

TEST_F(ClockTest, UnknownCommandsAnswerFalseAndChangeNothing) {
  Install();
  // 0x4004 carries an attribute in the high byte the way command 3 does, yet must still be
  // refused.
  for (uint16_t command : {4, 5, 0x4004, 255}) {
    EXPECT_FALSE(ClockControl(pc(), c_, command, 0x1234)) << command;
    EXPECT_EQ(c_.Position, kRow25Column26);
    EXPECT_EQ(c_.Attribute, 0x40);
    EXPECT_EQ(c_.DisplayOn, 0);
    EXPECT_TRUE(c_.ClockInstalled);
  }
}

// Installing saves both old vectors and the exit chain's head, hooks its own handlers and turns
// Ctrl-Break checking off. A second call must leave all of that alone.
TEST_F(ClockTest, InstallationHooksBothVectorsAndSwitchesCtrlBreakCheckingOff) {
  const pc::Vector video = pc().GetVector(0x10), tick = pc().GetVector(0x1C);
  pc().ctrlBreakChecking = true;
  const pc::ExitLink older = pc().exitProc;
  InstallClock(pc(), c_);
  EXPECT_TRUE(c_.ClockInstalled);
  EXPECT_NE(pc().GetVector(0x10), video);
  EXPECT_NE(pc().GetVector(0x1C), tick);
  EXPECT_EQ(c_.SavedVideo, video);
  EXPECT_EQ(c_.SavedTick, tick);
  EXPECT_FALSE(pc().ctrlBreakChecking);
  EXPECT_NE(pc().exitProc, older);
  EXPECT_EQ(c_.SavedExit, older);
  // Installing again changes nothing.
  const pc::Vector hook = pc().GetVector(0x1C);
  const pc::ExitLink step = pc().exitProc;
  InstallClock(pc(), c_);
  EXPECT_EQ(pc().GetVector(0x1C), hook);
  EXPECT_EQ(pc().exitProc, step);
}

// Command 0 must put back both vectors, the exit chain and the Ctrl-Break flag as they were before
// installation.
TEST_F(ClockTest, RemovalPutsTheMachineBackAndEveryLaterCommandAnswersFalse) {
  const pc::Vector video = pc().GetVector(0x10), tick = pc().GetVector(0x1C);
  const pc::ExitLink older = pc().exitProc;
  pc().ctrlBreakChecking = true;
  Install();
  ASSERT_TRUE(ClockControl(pc(), c_, 1, 0));
  ASSERT_EQ(Tick().size(), 8u);
  const std::string shown = Field();
  ASSERT_TRUE(ClockControl(pc(), c_, 0, 0));
  EXPECT_FALSE(c_.ClockInstalled);
  EXPECT_EQ(pc().GetVector(0x10), video);
  EXPECT_EQ(pc().GetVector(0x1C), tick);
  EXPECT_TRUE(pc().ctrlBreakChecking);
  EXPECT_EQ(pc().exitProc, older);
  // After removal every command answers false, 0 included.
  for (uint16_t command : {0, 1, 2, 3, 4})
    EXPECT_FALSE(ClockControl(pc(), c_, command, 0)) << command;
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Tick(), "");
  EXPECT_EQ(Field(), shown);  // its characters stay on the screen
  // InstallClock on a removed state keeps it removed and leaves the vectors untouched.
  InstallClock(pc(), c_);     // a removed clock does not come back
  EXPECT_FALSE(c_.ClockInstalled);
  EXPECT_EQ(pc().GetVector(0x1C), tick);
}

// The exit chain of a run: an older step, the clock, and what a test adds after it.
struct Chain {
  // The steps reach the running machine through its machine field once the clock is installed.
  ClockState clock;
  pc::ExitLink olderSaved;
  std::vector<std::string> ran;
  // Set by OlderStep: whether both vectors were already restored when it ran.
  bool vectorsBackWhenOlderRan = false;
  // The vectors from before the run, to compare against.
  pc::Vector video, tick;
  // The chain head that NewerStep replaced; it puts that head back so the chain goes on.
  pc::ExitLink newerSaved;
};
// Exit steps get a null context and the function handed to Run captures nothing, so both reach the
// test's state through this pointer.
Chain* chain;

void OlderStep(void*) {
  chain->ran.push_back("older");
  chain->vectorsBackWhenOlderRan = chain->clock.machine->GetVector(0x10) == chain->video &&
                                   chain->clock.machine->GetVector(0x1C) == chain->tick;
}

void NewerStep(void*) {
  chain->ran.push_back("newer");
  // Puts back the head it replaced, so the chain continues after this step.
  chain->clock.machine->exitProc = chain->newerSaved;
}

// The program ends with the clock still installed. Its exit step must remove it and restore both
// vectors before the older step runs, and the older step runs once.
TEST(ClockExit, TheClocksOwnStepRemovesItOnceWhenTheProgramEnds) {
  sim::SimPc sim;
  Chain c;
  chain = &c;
  c.video = sim.pc().GetVector(0x10);
  c.tick = sim.pc().GetVector(0x1C);
  sim.pc().exitProc = {&OlderStep, nullptr};
  const int status = sim.Run([](pc::Pc& pc) {
    InstallClock(pc, chain->clock);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.ran, (std::vector<std::string>{"older"}));
  EXPECT_TRUE(c.vectorsBackWhenOlderRan);
  EXPECT_FALSE(c.clock.ClockInstalled);
}

// Command 0 runs while a newer step sits ahead of the clock in the chain. Removal must lose
// neither that step nor the older one; each runs once, newer first.
TEST(ClockExit, RemovalWithNewerStepsAheadLosesNoneOfThem) {
  sim::SimPc sim;
  Chain c;
  chain = &c;
  c.video = sim.pc().GetVector(0x10);
  c.tick = sim.pc().GetVector(0x1C);
  sim.pc().exitProc = {&OlderStep, nullptr};
  const int status = sim.Run([](pc::Pc& pc) {
    InstallClock(pc, chain->clock);
    chain->newerSaved = pc.exitProc;
    pc.exitProc = {&NewerStep, nullptr};
    ClockControl(pc, chain->clock, 0, 0);
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.ran, (std::vector<std::string>{"newer", "older"}));
  EXPECT_TRUE(c.vectorsBackWhenOlderRan);
}

}  // namespace
}  // namespace clk

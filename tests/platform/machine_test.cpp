// Ending a program, the heap with marks, and the timer tick.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/sim_pc.h"

namespace {

// Records which exit steps ran. The saved links hold the exitProc that each step puts back to pass
// control to the older step. They are globals because the step lambdas capture nothing.
std::string order;
pc::ExitLink savedA, savedB;

TEST(ExitChain, RunsNewestFirstAndAStepCanLeaveIt) {
  sim::SimPc m;
  order.clear();
  int status = m.Run([](pc::Pc& p) -> int {
    // A static pointer, because a captureless lambda cannot hold the Pc it must reset.
    static pc::Pc* self;
    self = &p;
    // Each step saves the current exitProc before installing itself and restores it when run. So
    // the step installed last (B) runs first, and A runs next. EndProgram(3) ends the run with
    // status 3 without returning.
    savedA = p.exitProc;
    p.exitProc = {[](void*) {
                    order += "A";
                    self->exitProc = savedA;
                  },
                  nullptr};
    savedB = p.exitProc;
    p.exitProc = {[](void*) {
                    order += "B";
                    self->exitProc = savedB;
                  },
                  nullptr};
    p.EndProgram(3);
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(order, "BA");
}

TEST(ExitChain, AStepThatDoesNotChainEndsTheChain) {
  sim::SimPc m;
  order.clear();
  int status = m.Run([](pc::Pc& p) {
    p.exitProc = {[](void*) { order += "A"; }, nullptr};
    // B overwrote A without saving it and restores nothing, so the chain stops after B and A never
    // runs.
    p.exitProc = {[](void*) { order += "B"; }, nullptr};  // did not keep A
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(order, "B");
}

TEST(ExitChain, RunErrorReportsAfterTheChain) {
  sim::SimPc m;
  // The run error's code becomes the exit status, and its message reaches the console once the
  // exit chain has finished.
  int status = m.Run([](pc::Pc& p) -> int { p.RunError(101, "write"); });
  EXPECT_EQ(status, 101);
  EXPECT_EQ(m.host().consoleLog, "Runtime error 101 at write\r\n");
}

TEST(ExitChain, CtrlBreakEndsAtTheNextOutputWith255) {
  sim::SimPc m;
  // A break pending before the program reads a key ends the run with 255 at the next output. "^C"
  // and a newline are printed instead of "never".
  m.host().CtrlBreak();
  int status = m.Run([](pc::Pc& p) {
    p.ReadKey();
    p.ConsoleWrite("never");
    return 0;
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(m.host().consoleLog, "^C\r\n");
}

TEST(ExitChain, CtrlBreakTypedWhileWorkingEndsAfterTheOutput) {
  sim::SimPc m;
  // A break queued behind type-ahead lets the first write through, then ends the run before the
  // second.
  m.host().TypeAhead().CtrlBreak();
  int status = m.Run([](pc::Pc& p) {
    p.ConsoleWrite("done");
    p.ConsoleWrite("never");
    return 0;
  });
  EXPECT_EQ(status, 255);
  EXPECT_EQ(m.host().consoleLog, "done^C\r\n");
}

TEST(ExitChain, AScriptThatRunsOutFailsTheRunInsteadOfHanging) {
  // These are statics because the statement inside EXPECT_NONFATAL_FAILURE cannot refer to local
  // variables. The script holds one key, so the second ReadKey finds none. The run then reports a
  // test failure and returns -1 instead of waiting.
  static sim::SimPc* m;
  sim::SimPc machine;
  m = &machine;
  m->host().Keys("a");
  static int status;
  status = -2;
  EXPECT_NONFATAL_FAILURE(status = m->Run([](pc::Pc& p) {
    p.ReadKey();
    p.ReadKey();
    return 0;
  }),
                          "script has none left");
  EXPECT_EQ(status, -1);
}

TEST(Heap, CapacityAndMarks) {
  pc::Heap h(1000);
  void* a = h.Alloc(100);
  ASSERT_NE(a, nullptr);
  pc::Heap::Mark mark = h.TakeMark();
  EXPECT_NE(h.Alloc(500), nullptr);
  // 100 + 500 bytes are in use, so 500 more cannot fit in 1000.
  EXPECT_EQ(h.Alloc(500), nullptr);  // cannot be met: an empty result, nothing else
  size_t before = h.used();
  // Releasing the mark frees everything allocated after it, so 800 bytes then fit beside the first
  // 100. Releasing an empty mark frees everything, and usage drops to 0.
  h.Release(mark);
  EXPECT_LT(h.used(), before);
  EXPECT_NE(h.Alloc(800), nullptr);  // everything after the mark came back
  h.Release({});
  EXPECT_EQ(h.used(), 0u);
}

TEST(Heap, LargeBlocksAndManySmallOnes) {
  pc::Heap h;
  std::vector<uint8_t*> ps;
  for (int i = 0; i < 20; ++i) {
    auto* p = static_cast<uint8_t*>(h.Alloc(32768));
    ASSERT_NE(p, nullptr);
    // The first and last byte of each 32 KiB block are stamped and checked later, so blocks that
    // overlapped would show up. A 3 MiB block must also be granted.
    p[0] = p[32767] = static_cast<uint8_t>(i);
    ps.push_back(p);
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ps[i][32767], i);
  EXPECT_NE(h.Alloc(3 << 20), nullptr);
}

TEST(Timer, TicksReachTheHookThroughTheVector) {
  sim::SimPc m;
  static int ticks;
  ticks = 0;
  m.host().SetTicks(100);
  m.pc().Poll();
  m.pc().SetVector(0x1C, {[](void*, pc::Regs&) { ++ticks; }, nullptr});
  uint32_t start = m.pc().TickCount();
  // At the PC timer's rate of about 18.2 ticks a second, 1000 ms is 18 or 19 ticks. The hook on
  // vector 0x1C runs once per tick, so its count matches the tick counter's advance.
  m.pc().Delay(1000);  // about 18 ticks
  EXPECT_GE(ticks, 18);
  EXPECT_LE(ticks, 19);
  EXPECT_EQ(m.pc().TickCount(), start + ticks);
}

TEST(Timer, TheSimulatedClockMovesByExactTicks) {
  sim::SimPc m;
  for (uint32_t t : {0u, 100u, 786520u, pc::kTicksPerDay - 1}) {
    m.host().SetTicks(t);
    EXPECT_EQ(m.host().Ticks(), t);
  }
  m.host().SetTicks(100);
  for (int i = 1; i <= 5000; ++i) {
    m.host().AdvanceTicks(1);
    ASSERT_EQ(m.host().Ticks(), 100u + i) << "after " << i << " single ticks";
  }
  m.host().SetTicks(0);
  // Half a day of milliseconds lands exactly on half of kTicksPerDay, with no drift from rounding.
  m.host().Delay(m.pc(), 86400000 / 2);  // half a day of milliseconds
  EXPECT_EQ(m.host().Ticks(), pc::kTicksPerDay / 2);
}

TEST(Timer, MidnightWrapsTheCount) {
  sim::SimPc m;
  // Starting two ticks before midnight, 200 ms is about 3.6 ticks. That crosses midnight, so the
  // count restarts below 5 and the BDA midnight byte is set to 1.
  m.host().SetTicks(pc::kTicksPerDay - 2);
  m.pc().Poll();
  m.pc().Delay(200);
  EXPECT_LT(m.pc().TickCount(), 5u);
  EXPECT_EQ(m.pc().BdaByte(pc::bda::kMidnight), 1);
}

}  // namespace

// The mouse wheel: counted by the driver, taken only by a wait that asks for it.
#include <gtest/gtest.h>

#include "tests/support/sim_pc.h"
#include "toolkit/input.h"

namespace {

struct Wheel : testing::Test {
  sim::SimPc m;
  tk::Toolkit t{m.pc()};
  void SetUp() override { tk::ToolkitStart(t); }
};

TEST_F(Wheel, FunctionThreeAnswersTheNotchesSinceItsLastCall) {
  pc::Regs r;
  m.pc().HostMouseWheel(2);
  m.pc().HostMouseWheel(1);
  r.ax = 3;
  m.pc().MouseCall(r);
  EXPECT_EQ(static_cast<int8_t>(r.bh()), 3);
  r.ax = 3;
  m.pc().MouseCall(r);
  EXPECT_EQ(r.bh(), 0);
  m.pc().HostMouseWheel(-1);
  r.ax = 3;
  m.pc().MouseCall(r);
  EXPECT_EQ(static_cast<int8_t>(r.bh()), -1);
}

TEST_F(Wheel, EndsAReaderWaitOnlyWhenAsked) {
  m.host().Wheel(-2).Keys("a").Wheel(1);
  t.WheelAsKeys = false;
  EXPECT_EQ(tk::ReaderKey(t), 'a');  // the first turn did not end the wait
  t.WheelAsKeys = true;
  EXPECT_EQ(tk::ReaderKey(t), tk::kClickKey);
  EXPECT_EQ(t.MouseEvent.Wheel, 1);
  EXPECT_FALSE(t.MouseEvent.Left);
  EXPECT_FALSE(t.MouseEvent.Right);
}

TEST_F(Wheel, ATurnBeforeTheWaitIsDropped) {
  // Also one seen meanwhile by a pointer query.
  m.pc().HostMouseWheel(4);
  int column, row;
  tk::MousePosition(t, column, row);
  m.pc().HostMouseWheel(1);
  m.host().Wait(3).Keys("k");
  t.WheelAsKeys = true;
  EXPECT_EQ(tk::ReaderKey(t), 'k');
  m.host().Wait(3).Keys("z");
  EXPECT_EQ(tk::ReaderKey(t), 'z');  // nothing left behind for a later wait either
}

}  // namespace

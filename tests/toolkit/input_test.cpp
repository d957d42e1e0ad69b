// Keys and mouse presses as the toolkit and the reader read them.
#include "toolkit/input.h"

#include <gtest/gtest.h>

#include "tests/support/sim_pc.h"
#include "toolkit/platform/keys.h"

namespace {

// The toolkit is built after the machine, on its Pc, and each test starts with the toolkit already
// started.
struct Fixture : testing::Test {
  sim::SimPc m;
  tk::Toolkit t{m.pc()};
  void SetUp() override { tk::ToolkitStart(t); }
};

using MouseInput = Fixture;

TEST_F(MouseInput, DetectionSetsTheFirstVerticalLimit) {
  EXPECT_TRUE(t.settings.MousePresent);
  // The host moves in pixels, 8 per cell: y 192 is cell row 25, reported as 24 because the first
  // window stops there.
  m.pc().HostMouseMove(0, 24 * 8);
  int col, row;
  tk::MousePosition(t, col, row);
  EXPECT_EQ(row, 24);  // rows 1 to 24 until a caller sets its own window
}

// Two machines: one with no mouse driver, and one with a driver on DOS 2 whose interrupt 0x33
// vector is empty.
TEST(MouseDetection, NoDriverOrANullVectorOnOldDos) {
  pc::MachineSetup s;
  s.mouse = false;
  sim::SimPc m(s);
  tk::Toolkit t(m.pc());
  tk::ToolkitStart(t);
  EXPECT_FALSE(t.settings.MousePresent);
  s.mouse = true;
  s.dosMajor = 2;
  sim::SimPc old(s);
  old.pc().SetVector(0x33, {});
  tk::Toolkit t2(old.pc());
  tk::ToolkitStart(t2);
  EXPECT_FALSE(t2.settings.MousePresent);
}

// Pixels (72,32) and (152,48) are cells (10,5) and (20,7). The later right press is taken first,
// the left one on the next take, and a third take finds none.
TEST_F(MouseInput, TheRightButtonWinsAndTheLeftPressWaits) {
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  m.pc().HostMouseMove(9 * 8, 4 * 8);
  m.pc().HostMouseButton(0, true);
  m.pc().HostMouseMove(19 * 8, 6 * 8);
  m.pc().HostMouseButton(1, true);
  ASSERT_TRUE(tk::TakeMousePress(t));
  EXPECT_TRUE(t.MouseEvent.Right);
  EXPECT_FALSE(t.MouseEvent.Left);
  EXPECT_EQ(t.MouseEvent.Column, 20);
  EXPECT_EQ(t.MouseEvent.Row, 7);
  ASSERT_TRUE(tk::TakeMousePress(t));
  EXPECT_TRUE(t.MouseEvent.Left);
  EXPECT_EQ(t.MouseEvent.Column, 10);
  EXPECT_EQ(t.MouseEvent.Row, 5);
  EXPECT_FALSE(tk::TakeMousePress(t));
  EXPECT_FALSE(t.MouseEvent.Left);
}

// The press and release before NextKey waits are dropped; only the click during the wait ends it.
TEST_F(MouseInput, PressesMadeBeforeAWaitAreDropped) {
  t.settings.ClicksAsKeys = true;
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  m.pc().HostMouseButton(0, true);  // before the wait
  m.pc().HostMouseButton(0, false);
  m.host().Click(5, 6);
  EXPECT_EQ(tk::NextKey(t), tk::kClickKey);
  EXPECT_EQ(t.MouseEvent.Column, 5);
  EXPECT_EQ(t.MouseEvent.Row, 6);
}

TEST_F(MouseInput, RightAndLeftInOneWaitLeftDroppedAtTheNext) {
  t.settings.ClicksAsKeys = true;
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  // Both presses arrive together while the program waits.
  m.host().TypeAhead().MoveTo(4, 4).Press(0).Press(1).TypeAhead(false).Keys("k");
  EXPECT_EQ(tk::NextKey(t), tk::kClickKey);
  EXPECT_TRUE(t.MouseEvent.Right);
  EXPECT_FALSE(t.MouseEvent.Left);
  EXPECT_EQ(tk::NextKey(t), 'k');  // the left press was dropped when this wait began
  EXPECT_FALSE(t.MouseEvent.Left);
}

TEST_F(MouseInput, ClicksEndAWaitOnlyWhenAllowed) {
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  m.host().Click(2, 2).Keys("z");
  // With ClicksAsKeys off, the click does not end the wait, so 'z' is the key returned.
  t.settings.ClicksAsKeys = false;
  EXPECT_EQ(tk::NextKey(t), 'z');
}

TEST_F(MouseInput, CtrlGIsTheClickKeyWithAnEmptyMouseEvent) {
  t.settings.ClicksAsKeys = true;
  // Ctrl+G is key 7.
  m.host().Key(7);
  EXPECT_EQ(tk::NextKey(t), tk::kClickKey);
  EXPECT_FALSE(t.MouseEvent.Left);
  EXPECT_FALSE(t.MouseEvent.Right);
  EXPECT_EQ(t.MouseEvent.Row, 0);
}

TEST_F(MouseInput, ExtendedKeysComeAsZeroThenTheScanCode) {
  m.host().Ext(pc::scan::kDown).Keys("a");
  EXPECT_EQ(tk::NextKey(t), 0);
  EXPECT_EQ(tk::NextKey(t), pc::scan::kDown);
  EXPECT_EQ(tk::NextKey(t), 'a');
}

uint8_t FromQueue(tk::Toolkit&) {
  return 'Q';
}

TEST_F(MouseInput, NextKeyTakesFromTheKeySource) {
  t.settings.KeySource = &FromQueue;
  EXPECT_EQ(tk::NextKey(t), 'Q');
}

TEST_F(MouseInput, ReaderKeyServesPendingKeysBeforeTheKeyboard) {
  m.host().Keys("k");
  // Poll moves the scripted key into the keyboard buffer, so the pending "ab" must still come
  // before it.
  m.host().Poll(m.pc(), true);  // the key is waiting in the keyboard buffer
  ASSERT_TRUE(m.pc().KeysWaiting() == 1);
  t.PendingKeys = "ab";
  EXPECT_EQ(tk::ReaderKey(t), 'a');
  EXPECT_EQ(tk::ReaderKey(t), 'b');
  EXPECT_EQ(tk::ReaderKey(t), 'k');
}

TEST_F(MouseInput, PendingKeysLeavePressesInTheDriver) {
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  m.pc().HostMouseButton(0, true);
  t.PendingKeys = "x";
  EXPECT_EQ(tk::ReaderKey(t), 'x');
  EXPECT_TRUE(tk::TakeMousePress(t));
}

struct GuardCase {
  int column, row;
  bool moved;
};

class ClockGuard : public testing::TestWithParam<GuardCase> {};

// A pointer on row 25, columns 25 to 34, is moved up to row 24 in the same column when a key is
// read. Columns 24 and 35, or row 24, stay where they are.
TEST_P(ClockGuard, KeepsThePointerOffTheClock) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  tk::ToolkitStart(t);
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  tk::MoveMouse(t, GetParam().column, GetParam().row);
  t.ClockGuard = true;
  m.host().Keys("k");
  EXPECT_EQ(tk::ReaderKey(t), 'k');
  int col, row;
  tk::MousePosition(t, col, row);
  EXPECT_EQ(col, GetParam().column);
  EXPECT_EQ(row, GetParam().moved ? 24 : GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Columns, ClockGuard,
                         testing::Values(GuardCase{25, 25, true}, GuardCase{34, 25, true},
                                         GuardCase{30, 25, true}, GuardCase{24, 25, false},
                                         GuardCase{35, 25, false}, GuardCase{30, 24, false}));

TEST(ClockGuardOff, LeavesThePointerWhereItIs) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  tk::ToolkitStart(t);
  tk::SetMouseWindow(t, 1, 80, 1, 25);
  tk::MoveMouse(t, 30, 25);
  m.host().Keys("k");
  tk::ReaderKey(t);
  int col, row;
  tk::MousePosition(t, col, row);
  EXPECT_EQ(row, 25);
}

// The window is columns 10 to 20, rows 5 to 6. Pixel (632,192) is cell (80,25), which is held at
// (20,6).
TEST(MouseWindow, PressesOutsideCountAtTheNearestCellInside) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  tk::ToolkitStart(t);
  tk::SetMouseWindow(t, 10, 20, 5, 6);
  m.pc().HostMouseMove(79 * 8, 24 * 8);
  int col, row;
  tk::MousePosition(t, col, row);
  EXPECT_EQ(col, 20);
  EXPECT_EQ(row, 6);
}

}  // namespace

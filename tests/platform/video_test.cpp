// The video BIOS answers as the adapter chosen for the run does.
#include <gtest/gtest.h>

#include "tests/support/sim_pc.h"

namespace {

// Each case names an adapter and which of two BIOS calls it answers: MDA and CGA neither, EGA only
// the EGA information, VGA both.
struct AdapterCase {
  pc::Adapter adapter;
  bool hasDcc;      // function 1A00h answers
  bool hasEgaInfo;  // function 12h/BL=10h changes BL
};

class VideoBios : public testing::TestWithParam<AdapterCase> {};

TEST_P(VideoBios, AnswersAsTheAdapterDoes) {
  pc::MachineSetup s;
  s.adapter = GetParam().adapter;
  sim::SimPc m(s);
  pc::Regs r;
  r.ax = 0x1A00;
  m.pc().Interrupt(0x10, r);
  // AL comes back as 1Ah only when the call is supported, so a missing answer and an unexpected
  // one both fail.
  EXPECT_EQ(r.al() == 0x1A, GetParam().hasDcc);
  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  m.pc().Interrupt(0x10, r);
  // BL goes in as 10h and stays so unless the adapter answers with its EGA information.
  EXPECT_EQ(r.bl() != 0x10, GetParam().hasEgaInfo);
}

INSTANTIATE_TEST_SUITE_P(Adapters, VideoBios,
                         testing::Values(AdapterCase{pc::Adapter::kMda, false, false},
                                         AdapterCase{pc::Adapter::kCga, false, false},
                                         AdapterCase{pc::Adapter::kEga, false, true},
                                         AdapterCase{pc::Adapter::kVga, true, true}));

TEST(VideoBios, StateTableAndBlinkSwitch) {
  sim::SimPc m;
  uint8_t table[64];
  pc::Regs r;
  r.ax = 0x1B00;
  r.buffer = table;
  m.pc().Interrupt(0x10, r);
  EXPECT_EQ(r.al(), 0x1B);
  EXPECT_EQ(table[0x2D] & 0x20, 0x20);
  r = {};
  // BL=0 selects bright backgrounds, so the blink flag and bit 5 of the BIOS data area's
  // mode-control byte must both clear.
  r.ax = 0x1003;
  r.bx = 0;  // bright backgrounds
  m.pc().Interrupt(0x10, r);
  EXPECT_FALSE(m.pc().BlinkEnabled());
  EXPECT_EQ(m.pc().BdaByte(pc::bda::kModeControl) & 0x20, 0);
}

TEST(VideoBios, CursorShapePositionAndWriteCharacter) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.SetCursorShapeBios(0x2020);
  EXPECT_EQ(p.CursorShapeBios(), 0x2020);
  p.SetCursorPosBios(9, 4);
  pc::Regs r;
  r.ax = 0x0941;
  r.bx = 0x004E;
  r.cx = 2;
  p.Interrupt(0x10, r);
  // The BIOS position counts from 0, while Row, Attr and CursorColumn count from 1: column 9, row
  // 4 is the tenth cell of row 5. The blank third cell shows that CX=2 stops the writing.
  EXPECT_EQ(m.Row(5).substr(9, 3), "AA ");
  EXPECT_EQ(m.Attr(10, 5), 0x4E);
  EXPECT_EQ(m.CursorColumn(), 10);  // the cursor does not move
}

TEST(VideoBios, ScreenSegmentFollowsTheAdapterAndAccess) {
  pc::MachineSetup mono;
  mono.adapter = pc::Adapter::kMda;
  // Mode 7 with equipment bits 4 and 5 set puts text memory at B000h.
  mono.startMode = 7;
  mono.equipment = 0x30;
  sim::SimPc m(mono);
  EXPECT_EQ(m.pc().ScreenSegment(), 0xB000);
  m.pc().Segment(0xB000)[0] = 'M';
  EXPECT_EQ(m.Char(1, 1), 'M');
  m.pc().Segment(0xB800)[0] = 'C';  // no colour memory on this adapter
  EXPECT_EQ(m.Char(1, 1), 'M');

  pc::MachineSetup broken;
  broken.screenAccessOk = false;
  sim::SimPc b(broken);
  b.pc().ConsoleWrite("abc");
  EXPECT_NE(b.pc().Segment(0xB800)[0], 'a');
}

TEST(VideoBios, HooksOnTheVideoVectorSeeEveryCall) {
  sim::SimPc m;
  // These are static so the capture-free hook can reach them. The hook counts each call and chains
  // to the saved handler, which is why the cursor still moves.
  static int calls;
  static pc::Vector saved;
  calls = 0;
  saved = m.pc().GetVector(0x10);
  m.pc().SetVector(0x10, {[](void*, pc::Regs& r) {
                            ++calls;
                            saved.fn(saved.ctx, r);
                          },
                          nullptr});
  m.pc().ConsoleWrite("x");
  m.pc().GotoXY(3, 3);
  EXPECT_GE(calls, 2);
  EXPECT_EQ(m.CursorColumn(), 3);
}

}  // namespace

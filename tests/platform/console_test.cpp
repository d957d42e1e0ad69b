// Console output on the simulated PC: wrap, scroll, control bytes, clearing.
#include <gtest/gtest.h>

#include "tests/support/sim_pc.h"

namespace {

TEST(Console, WritingThe80thCellOfRow25Scrolls) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.GotoXY(1, 1);
  p.ConsoleWrite("top");
  p.GotoXY(1, 25);
  p.ConsoleWrite(std::string(79, 'x'));
  EXPECT_EQ(m.Row(1).substr(0, 3), "top");
  p.ConsoleWrite("y");
  // The wrap after the last cell scrolled the whole screen up one row.
  EXPECT_EQ(m.Row(24), std::string(79, 'x') + "y");
  EXPECT_EQ(m.Row(25), std::string(80, ' '));
  EXPECT_EQ(m.CursorColumn(), 1);
  EXPECT_EQ(m.CursorRow(), 25);
  EXPECT_NE(m.Row(1).substr(0, 3), "top");
}

TEST(Console, WrapsAtTheRightEdgeOfTheWindow) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.Window(11, 5, 20, 6);
  p.ConsoleWrite("0123456789AB");
  EXPECT_EQ(m.Row(5).substr(10, 10), "0123456789");
  EXPECT_EQ(m.Row(6).substr(10, 2), "AB");
  EXPECT_EQ(m.Row(6).substr(9, 1), " ");  // nothing left of the window
  p.ConsoleWrite("\r\nnext");             // LF at the window's bottom scrolls only the window
  EXPECT_EQ(m.Row(5).substr(10, 2), "AB");
  EXPECT_EQ(m.Row(6).substr(10, 4), "next");
}

TEST(Console, ControlBytes) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.GotoXY(1, 3);
  p.ConsoleWrite("abc\bX");
  EXPECT_EQ(m.Row(3).substr(0, 3), "abX");
  p.ConsoleWrite("\rZ");
  EXPECT_EQ(m.Row(3).substr(0, 3), "ZbX");
  p.ConsoleWrite("\nQ");  // LF goes down without returning to the left edge
  EXPECT_EQ(m.Row(4)[1], 'Q');
  p.GotoXY(1, 5);
  p.ConsoleWrite("\b");  // BS at the left edge stays there
  EXPECT_EQ(m.CursorColumn(), 1);
  p.ConsoleWrite("\x07");  // BEL sounds and writes nothing
  EXPECT_EQ(m.host().tones.size(), 1u);
  EXPECT_EQ(m.Row(5)[0], ' ');
  p.ConsoleWrite(std::string("\0\xFF\x1A", 3));  // every other byte is its glyph
  EXPECT_EQ(m.Row(5).substr(0, 3), std::string("\0\xFF\x1A", 3));
}

TEST(Console, ClearToEndOfLineUsesTheCurrentAttribute) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.GotoXY(1, 2);
  p.ConsoleWrite(std::string(80, '#'));
  p.GotoXY(41, 2);
  p.TextColor(14);
  p.TextBackground(1);
  p.ClrEol();
  EXPECT_EQ(m.Row(2), std::string(40, '#') + std::string(40, ' '));
  EXPECT_EQ(m.Attr(40, 2), 0x07);
  EXPECT_EQ(m.Attr(41, 2), 0x1E);
  EXPECT_EQ(m.Attr(80, 2), 0x1E);
  EXPECT_EQ(m.CursorColumn(), 41);
}

TEST(Console, ColoursAboveFifteenAddBlink) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.TextBackground(3);
  p.TextColor(14 + 16);
  EXPECT_EQ(p.console.textAttr, 0xBE);
  p.TextColor(2);
  EXPECT_EQ(p.console.textAttr, 0x32);
}

TEST(Console, ClearScreenAndCursorReadBack) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.ConsoleWrite("hello");
  p.TextBackground(4);
  p.ClrScr();
  EXPECT_EQ(m.Row(1), std::string(80, ' '));
  EXPECT_EQ(m.Attr(1, 1), 0x47);
  EXPECT_EQ(p.WhereX(), 1);
  p.GotoXY(7, 9);
  EXPECT_EQ(p.WhereX(), 7);
  EXPECT_EQ(p.WhereY(), 9);
  p.GotoXY(81, 1);  // outside the window: ignored
  EXPECT_EQ(p.WhereX(), 7);
}

TEST(Console, TextModeResetsWindowAndAttribute) {
  sim::SimPc m;
  pc::Pc& p = m.pc();
  p.Window(2, 2, 10, 10);
  p.TextColor(12);
  p.TextMode(3);
  EXPECT_EQ(p.console.windowRight, 80);
  EXPECT_EQ(p.console.textAttr, 0x07);
  EXPECT_EQ(p.VideoMode(), 3);
  EXPECT_EQ(p.BdaByte(pc::bda::kRowsMinusOne), 24);
  p.TextMode(3 | 0x100);  // the 8x8 font: 50 lines on a VGA
  EXPECT_EQ(p.BdaByte(pc::bda::kRowsMinusOne), 49);
}

}  // namespace

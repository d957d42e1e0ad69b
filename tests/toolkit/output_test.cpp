// The toolkit's output primitives and string helpers.
#include "toolkit/output.h"

#include <gtest/gtest.h>

#include "tests/support/sim_pc.h"

namespace {

// Spaces stops at 255, so asking for 300 gives 255. CharPos counts from 1 and gives the first
// match, so '/' in "ab/c/d" is 3; it gives 0 when the character is absent or the string is empty.
// Both trims strip only spaces: a tab stops them.
TEST(Strings, SpacesUpperCaseCharPosTrim) {
  EXPECT_EQ(tk::Spaces(0), "");
  EXPECT_EQ(tk::Spaces(255), std::string(255, ' '));
  EXPECT_EQ(tk::Spaces(300).size(), 255u);
  EXPECT_EQ(tk::UpperCase("abz{\x84\x81\xE9}"),
            "ABZ{\x84\x81\xE9}");  // bytes from 0x80 keep their case
  EXPECT_EQ(tk::CharPos('x', ""), 0);
  EXPECT_EQ(tk::CharPos('/', "ab/c/d"), 3);
  EXPECT_EQ(tk::CharPos('q', "abc"), 0);
  EXPECT_EQ(tk::TrimRight("   "), "");
  EXPECT_EQ(tk::TrimLeft("   "), "");
  EXPECT_EQ(tk::TrimRight(" a b \t "), " a b \t");
  EXPECT_EQ(tk::TrimLeft("\t a "), "\t a ");
  EXPECT_EQ(tk::TrimLeft("  a "), "a ");
}

// NewLine moves to the start of the next row, where WriteChar puts the raw byte 0xC9. HideCursor
// leaves shape 0x2020, and the NormalCursor setting comes out as 0x0607.
TEST(Output, WriteTextNewLineAndCursorShape) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  m.pc().GotoXY(1, 4);
  tk::WriteText(t, "line");
  tk::NewLine(t);
  tk::WriteChar(t, 0xC9);
  EXPECT_EQ(m.Row(4).substr(0, 4), "line");
  EXPECT_EQ(m.Char(1, 5), 0xC9);
  tk::HideCursor(t);
  EXPECT_EQ(tk::GetCursorShape(t), 0x2020);
  tk::SetCursorShape(t, t.settings.NormalCursor);
  EXPECT_EQ(m.CursorShape(), 0x0607);
}

// Quiet suppresses the delay as well as the tones, so Alarm costs no time.
TEST(Output, BeepAndAlarmAreSilentWhenQuiet) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  t.settings.Quiet = true;
  tk::Beep(t);
  tk::Alarm(t);
  EXPECT_TRUE(m.host().tones.empty());
  EXPECT_EQ(m.host().delayedMs, 0u);
  t.settings.Quiet = false;
  tk::Beep(t);
  EXPECT_EQ(m.host().tones.size(), 1u);
}

// Tone 0 and tone 9 are 1040 and tone 8 is 400, and each of the 27 tones waits 30 ms, which is 810
// ms in all.
TEST(Output, AlarmPlays27TonesOf30Ms) {
  sim::SimPc m;
  tk::Toolkit t(m.pc());
  tk::Alarm(t);
  ASSERT_EQ(m.host().tones.size(), 27u);
  EXPECT_EQ(m.host().tones[0].first, 1040u);
  EXPECT_EQ(m.host().tones[8].first, 400u);
  EXPECT_EQ(m.host().tones[9].first, 1040u);
  EXPECT_EQ(m.host().delayedMs, 27u * 30);
}

}  // namespace

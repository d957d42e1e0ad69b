// The terminal's mouse reports: whole, partial, malformed and foreign input.
#include "toolkit/hosts/term_mouse.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::term {
namespace {

using Kind = MouseReport::Kind;

struct ReportCase {
  std::string bytes;
  Kind kind;
  int button, column, row;
};

TEST(TermMouse, WholeReports) {
  const ReportCase cases[] = {
      {"\x1b[<0;10;3M", Kind::kPress, 0, 10, 3},
      {"\x1b[<0;10;3m", Kind::kRelease, 0, 10, 3},
      {"\x1b[<2;80;25M", Kind::kPress, 2, 80, 25},
      {"\x1b[<2;80;25m", Kind::kRelease, 2, 80, 25},
      {"\x1b[<35;41;12M", Kind::kMotion, -1, 41, 12},
      {"\x1b[<32;5;6M", Kind::kMotion, 0, 5, 6},
      {"\x1b[<65;1;1M", Kind::kWheel, 1, 1, 1},
      {"\x1b[<64;7;8M", Kind::kWheel, 0, 7, 8},
      {"\x1b[<66;1;1M", Kind::kWheel, 2, 1, 1},  // sideways: left
      {"\x1b[<67;3;4M", Kind::kWheel, 3, 3, 4},  // and right
      {std::string("\x1b[M") + char(32 + 67) + char(33) + char(33), Kind::kWheel, 3, 1, 1},
      // The release some terminals send after a notch is no notch of its own.
      {"\x1b[<64;7;8m", Kind::kWheelEnd, 0, 7, 8},
      {"\x1b[<65;7;8m", Kind::kWheelEnd, 1, 7, 8},
      {"\x1b[<66;7;8m", Kind::kWheelEnd, 2, 7, 8},
      {"\x1b[<67;7;8m", Kind::kWheelEnd, 3, 7, 8},
      {"\x1b[<4;2;2M", Kind::kPress, 0, 2, 2},  // with Shift held
      {std::string("\x1b[M") + char(32) + char(33 + 9) + char(33 + 2), Kind::kPress, 0, 10, 3},
      {std::string("\x1b[M") + char(35) + char(33) + char(33), Kind::kRelease, -1, 1, 1},
      {std::string("\x1b[M") + char(34) + char(33 + 79) + char(33 + 24), Kind::kPress, 2, 80, 25},
  };
  for (const ReportCase& c : cases) {
    MouseReport m;
    size_t used = 0;
    ASSERT_EQ(ParseMouseReport(c.bytes, m, used), MouseParse::kComplete)
        << testing::PrintToString(c.bytes);
    EXPECT_EQ(used, c.bytes.size());
    EXPECT_EQ(m.kind, c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(m.button, c.button) << testing::PrintToString(c.bytes);
    EXPECT_EQ(m.column, c.column);
    EXPECT_EQ(m.row, c.row);
  }
}

TEST(TermMouse, EveryStartOfAReportIsPartial) {
  const std::string whole = "\x1b[<0;123;45M";
  for (size_t n = 1; n < whole.size(); ++n) {
    MouseReport m;
    size_t used = 0;
    EXPECT_EQ(ParseMouseReport(whole.substr(0, n), m, used), MouseParse::kPartial) << n;
  }
  MouseReport m;
  size_t used = 0;
  EXPECT_EQ(ParseMouseReport("\x1b[M!", m, used), MouseParse::kPartial);
}

TEST(TermMouse, MalformedReportsAreDropped) {
  for (std::string bad :
       {"\x1b[<0;;3M", "\x1b[<0;1M", "\x1b[<0;1;2;3M", "\x1b[<0;0;5M", "\x1b[<a", "\x1b[<0;1;2x"}) {
    MouseReport m;
    size_t used = 0;
    EXPECT_EQ(ParseMouseReport(bad, m, used), MouseParse::kInvalid) << testing::PrintToString(bad);
    EXPECT_GT(used, 0u);
  }
}

TEST(TermMouse, OtherSequencesAreNotMine) {
  for (std::string other : {"\x1b[A", "\x1bOP", "a", "\x1b[1;5C"}) {
    MouseReport m;
    size_t used = 0;
    EXPECT_EQ(ParseMouseReport(other, m, used), MouseParse::kNotMine)
        << testing::PrintToString(other);
  }
}

}  // namespace
}  // namespace pc::term

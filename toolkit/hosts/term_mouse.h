// The terminal's mouse reports: the SGR form (ESC [ < b ; x ; y M or m) and the
// older X10 form (ESC [ M and three bytes). The parser answers whether a
// buffer holds a whole report, the start of one, or something else.
#pragma once

#include <cstddef>
#include <string_view>

namespace pc::term {

struct MouseReport {
  // kWheelEnd: a wheel button let go, which some terminals report after the
  // notch's press; the notch is the press alone.
  enum class Kind { kPress, kRelease, kMotion, kWheel, kWheelEnd };
  Kind kind = Kind::kMotion;
  int button = 0;  // 0 left, 1 middle, 2 right, -1 unknown (X10 release); wheel: 0 up, 1 down, 2
                   // left, 3 right
  int column = 1;  // terminal cell, 1-based
  int row = 1;
};

enum class MouseParse {
  kComplete,  // a report: `out` and `used` are set
  kPartial,   // the start of a report; wait for more bytes
  kInvalid,   // a report's frame with nonsense inside: drop `used` bytes
  kNotMine,   // not a mouse report
};

MouseParse ParseMouseReport(std::string_view buf, MouseReport& out, size_t& used);

}  // namespace pc::term

// Reading one line of input in a field on the current row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

// What a prompt accepts.
enum class InputKind : uint8_t {
  Printable = 1,
  AnswerARD = 2,
  AnyByte = 3,
  AnswerYN = 4,
  Digits = 5,
  Search = 6,
  Letters = 7,
  AnswerJN = 8,
};

// Reads a line of at most maxLength bytes in a field that starts at the
// cursor. Esc with escapeFlag 0 sets it to 1 and returns an empty line; Esc
// with the flag already set leaves the program.
std::string EditLine(Toolkit& t, std::string_view initial, uint8_t maxLength, InputKind kind,
                     bool stayOnLine, uint8_t& escapeFlag);

}  // namespace tk

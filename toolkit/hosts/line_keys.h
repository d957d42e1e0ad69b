// Turns the bytes a terminal sends into PC keys: a character byte, or 0 and a
// scan code for an extended key. Fed one byte at a time with the time passed
// in, so a lone Esc is told from an escape sequence by the caller's clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/platform/pc.h"

namespace pc {

class LineKeyDecoder {
 public:
  // A lone Esc is a key of its own when nothing follows within this time.
  static constexpr uint64_t kEscDelayMs = 50;

  void Feed(uint8_t b, uint64_t nowMs, std::vector<BiosKey>& out);
  // Gives out what waited too long to become a sequence (or all of it when
  // `force`, at the end of the input).
  void Flush(uint64_t nowMs, std::vector<BiosKey>& out, bool force = false);
  bool Pending() const { return !pending_.empty(); }
  // Milliseconds until Flush would give out the pending bytes.
  uint64_t WaitLeft(uint64_t nowMs) const;

 private:
  void Decide(std::vector<BiosKey>& out);
  std::string pending_;
  uint64_t since_ = 0;
};

// A plain byte as the keyboard gives it (scan codes for the keys that have one).
BiosKey PlainKey(uint8_t b);

}  // namespace pc

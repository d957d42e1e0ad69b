// Terminal input bytes to PC keys and mouse reports. Fed one byte at a time
// with the time passed in, so that a lone Esc is told from the start of a
// sequence by a short delay that tests can step on either side of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/hosts/term_mouse.h"
#include "toolkit/platform/pc.h"

namespace pc::term {

struct TermInput {
  enum class Kind { kKey, kMouse };
  Kind kind = Kind::kKey;
  BiosKey key;
  MouseReport mouse;
};

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence.
  static constexpr uint64_t kEscDelayMs = 40;

  void Feed(uint8_t byte, uint64_t nowMs, std::vector<TermInput>& out);
  // Settles a sequence that has waited kEscDelayMs: a lone Esc becomes the Esc key.
  void Expire(uint64_t nowMs, std::vector<TermInput>& out);
  bool Waiting() const { return !pending_.empty(); }
  // When Expire will settle what is waiting (meaningful while Waiting()).
  uint64_t Deadline() const { return since_ + kEscDelayMs; }

 private:
  void FeedPlain(uint8_t byte, std::vector<TermInput>& out);
  void Settle(std::vector<TermInput>& out);
  void Flush(std::vector<TermInput>& out);

  std::string pending_;  // an escape sequence so far, starting with ESC
  uint64_t since_ = 0;
  char32_t utf8_ = 0;  // a UTF-8 character being assembled
  int utf8Left_ = 0;
};

// The PC key of a single byte outside an escape sequence, {0, 0} for none.
BiosKey KeyOfByte(uint8_t byte);

}  // namespace pc::term

// Terminal input is outside input: any bytes, arriving with any gaps, must
// decode to PC keys and mouse reports without a fault, and nothing may stay
// waiting once the Esc delay has passed.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "toolkit/hosts/term_keys.h"
#include "toolkit/hosts/term_mouse.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckInputs(const std::vector<pc::term::TermInput>& out) {
  for (const pc::term::TermInput& in : out) {
    if (in.kind != pc::term::TermInput::Kind::kMouse) continue;
    Check(in.mouse.column >= 1 && in.mouse.row >= 1);
    Check(in.mouse.button >= -1 && in.mouse.button <= 3);
  }
}

}  // namespace

// Input: pairs of a byte for the terminal and the milliseconds (0-63) that
// pass before the next one, so that sequences are cut by the Esc delay too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The mouse parser alone, on the whole input as one buffer.
  std::string_view whole(reinterpret_cast<const char*>(data), size);
  pc::term::MouseReport report;
  size_t used = 0;
  switch (pc::term::ParseMouseReport(whole, report, used)) {
    case pc::term::MouseParse::kComplete:
      Check(report.column >= 1 && report.row >= 1);
      [[fallthrough]];
    case pc::term::MouseParse::kInvalid:
      Check(used >= 1 && used <= size);
      break;
    default:
      break;
  }

  pc::term::KeyDecoder decoder;
  std::vector<pc::term::TermInput> out;
  uint64_t now = 1000;
  for (size_t i = 0; i < size; i += 2) {
    decoder.Feed(data[i], now, out);
    now += i + 1 < size ? data[i + 1] % 64 : 0;
    if (decoder.Waiting() && now >= decoder.Deadline()) decoder.Expire(now, out);
  }
  decoder.Expire(now + pc::term::KeyDecoder::kEscDelayMs + 1, out);
  Check(!decoder.Waiting());
  CheckInputs(out);
  return 0;
}

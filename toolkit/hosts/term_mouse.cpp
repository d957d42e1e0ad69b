/*
 * Parses mouse reports at the front of the key decoder's pending escape buffer. ParseMouseReport
 * picks the SGR or X10 form by its prefix. It answers kPartial while the buffer could still become
 * either form. Both forms pass their button number to Decode, which gives the kind and button, and
 * `used` tells the caller how many bytes the report took.
 */
#include "toolkit/hosts/term_mouse.h"

namespace pc::term {
namespace {

constexpr std::string_view kSgrStart = "\x1b[<";
constexpr std::string_view kX10Start = "\x1b[M";

// Only a strict prefix counts: a buffer equal to `whole` is not one.
bool IsPrefixOf(std::string_view buf, std::string_view whole) {
  return buf.size() < whole.size() && whole.substr(0, buf.size()) == buf;
}

// The button byte of either form: low two bits the button, 32 motion, 64 wheel.
MouseReport Decode(int b, bool release) {
  MouseReport m;
  int low = b & 3;
  // The wheel bit is tested before motion, so 65 is a wheel notch down even with other bits set.
  if (b & 64) {
    m.kind = release ? MouseReport::Kind::kWheelEnd : MouseReport::Kind::kWheel;
    m.button = low;  // 64 and 65 up and down, 66 and 67 sideways
  } else if (b & 32) {
    m.kind = MouseReport::Kind::kMotion;
    m.button = low == 3 ? -1 : low;
  } else if (release || low == 3) {
    m.kind = MouseReport::Kind::kRelease;
    m.button = low == 3 && !release ? -1 : low;
  } else {
    m.kind = MouseReport::Kind::kPress;
    m.button = low;
  }
  return m;
}

MouseParse ParseSgr(std::string_view buf, MouseReport& out, size_t& used) {
  int values[3] = {0, 0, 0};
  int field = 0;
  bool digits = false;
  for (size_t i = kSgrStart.size(); i < buf.size(); ++i) {
    char c = buf[i];
    if (c >= '0' && c <= '9') {
      // Accumulation stops at 100000, so a field stays below 1000000 and the int cannot overflow.
      if (values[field] < 100000) values[field] = values[field] * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && field < 2 && digits) {
      ++field;
      digits = false;
    } else if ((c == 'M' || c == 'm') && field == 2 && digits) {
      used = i + 1;
      // Column or row 0 names no cell: the report is dropped, with its bytes counted in used.
      if (values[1] < 1 || values[2] < 1) return MouseParse::kInvalid;
      out = Decode(values[0], c == 'm');
      out.column = values[1];
      out.row = values[2];
      return MouseParse::kComplete;
    } else {
      used = i + 1;
      return MouseParse::kInvalid;
    }
  }
  return MouseParse::kPartial;
}

}  // namespace

MouseParse ParseMouseReport(std::string_view buf, MouseReport& out, size_t& used) {
  // "\x1b" and "\x1b[" begin both forms, so neither is chosen yet.
  if (IsPrefixOf(buf, kSgrStart) && IsPrefixOf(buf, kX10Start)) return MouseParse::kPartial;
  if (buf.substr(0, kSgrStart.size()) == kSgrStart) return ParseSgr(buf, out, used);
  if (buf.substr(0, kX10Start.size()) == kX10Start) {
    // X10 is six bytes, and each value byte is offset by 32, so '!' (33) is column 1.
    if (buf.size() < 6) return MouseParse::kPartial;
    used = 6;
    int b = static_cast<unsigned char>(buf[3]) - 32;
    int x = static_cast<unsigned char>(buf[4]) - 32;
    int y = static_cast<unsigned char>(buf[5]) - 32;
    if (b < 0 || x < 1 || y < 1) return MouseParse::kInvalid;
    out = Decode(b, false);
    out.column = x;
    out.row = y;
    return MouseParse::kComplete;
  }
  return MouseParse::kNotMine;
}

}  // namespace pc::term

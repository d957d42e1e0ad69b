#include "reader/text_input.h"

#include <algorithm>
#include <cstring>

#include "reader/reader.h"

namespace korvu {

namespace {

bool Fill(Reader& r, TextInput& in) {
  if (in.atEnd) return false;
  uint32_t got = 0;
  in.pos = in.end = 0;
  if (r.pc.Read(in.handle, in.buf, kFileBufferSize, got) != 0 || got == 0) {
    in.atEnd = true;
    return false;
  }
  in.end = got;
  uint32_t now = 0;
  // The position is asked once per buffer; an error stays for the next check.
  int saved = r.pc.ioResult;
  if (r.pc.Seek(in.handle, 0, pc::SeekFrom::kCurrent, now) == 0) {
    in.osPos = now;
    r.pc.ioResult = saved;
  } else {
    in.osPos = 0;
  }
  return true;
}

}  // namespace

bool TextEof(Reader& r, TextInput& in) {
  if (in.pos >= in.end && !Fill(r, in)) return true;
  return in.buf[in.pos] == 0x1A;
}

uint32_t TextFilePosition(Reader&, TextInput& in) {
  int64_t p = static_cast<int64_t>(in.osPos) - (in.end - in.pos);
  return p < 0 ? 0 : static_cast<uint32_t>(p);
}

int TextReadLine(Reader& r, TextInput& in, uint8_t (&line)[255]) {
  int kept = 0;
  for (;;) {
    if (in.pos >= in.end && !Fill(r, in)) return kept;
    const uint8_t* from = in.buf + in.pos;
    const size_t avail = in.end - in.pos;
    auto* cr = static_cast<const uint8_t*>(std::memchr(from, 0x0D, avail));
    size_t stop = cr ? static_cast<size_t>(cr - from) : avail;
    auto* z = static_cast<const uint8_t*>(std::memchr(from, 0x1A, stop));
    if (z) stop = static_cast<size_t>(z - from);
    size_t take = std::min<size_t>(stop, sizeof line - kept);
    std::memcpy(line + kept, from, take);
    kept += static_cast<int>(take);
    in.pos += static_cast<uint32_t>(stop);
    if (z) return kept;  // Ctrl-Z stays: it ends the text
    if (cr) {
      ++in.pos;
      if (in.pos >= in.end && !Fill(r, in)) return kept;
      if (in.buf[in.pos] == 0x0A) ++in.pos;
      return kept;
    }
  }
}

}  // namespace korvu

// The data file read as text, a block at a time as the host lends it: lines end at CR (an LF right
// after it belongs to the line end), Ctrl-Z ends the text, and only the first
// 255 characters of a line are kept.
#pragma once

#include <cstdint>

namespace pc {
class Pc;
}

namespace korvu {

// The scan's blocks: the host lends them, so a large one costs no memory, and
// few blocks mean few calls to the host.
inline constexpr uint32_t kScanBlockSize = 1u << 20;

struct TextInput {
  pc::Pc* pc = nullptr;  // where the blocks are read from; none for text lent whole
  uint16_t handle = 0;
  const uint8_t* buf = nullptr;  // the block lent by the last read
  uint32_t pos = 0, end = 0;
  uint32_t osPos = 0;  // the file's position after the last fill
  uint32_t limit = UINT32_MAX;  // the file position where the text stops
  bool atEnd = false;  // nothing more in the file
};

// The text of a file read from its handle's position on, up to limit.
TextInput TextOfFile(pc::Pc& pc, uint16_t handle, uint32_t limit = UINT32_MAX);
// Text lent whole: size bytes that are the file's from position `at` on.
TextInput TextOfBytes(const uint8_t* bytes, uint32_t size, uint32_t at);

bool TextEof(TextInput& in);
// Reads one line; the kept characters go to line, their count is returned.
int TextReadLine(TextInput& in, uint8_t (&line)[255]);
uint32_t TextFilePosition(const TextInput& in);
// Moves over whole lines of the buffered text that hold neither a header
// marker nor Ctrl-Z, so that only lines that matter are read one by one.
void TextSkipPlainLines(TextInput& in);

}  // namespace korvu

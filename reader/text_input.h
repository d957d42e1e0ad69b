// The data file read as text, a block at a time as the host lends it: lines end at CR (an LF right
// after it belongs to the line end), Ctrl-Z ends the text, and only the first
// 255 characters of a line are kept.
#pragma once

#include <cstdint>

namespace korvu {

struct Reader;

// The scan's blocks: the host lends them, so a large one costs no memory, and
// few blocks mean few calls to the host.
inline constexpr uint32_t kScanBlockSize = 1u << 20;

struct TextInput {
  uint16_t handle = 0;
  const uint8_t* buf = nullptr;  // the block lent by the last read
  uint32_t pos = 0, end = 0;
  uint32_t osPos = 0;  // the file's position after the last fill
  bool atEnd = false;  // nothing more in the file
};

bool TextEof(Reader& r, TextInput& in);
// Reads one line; the kept characters go to line, their count is returned.
int TextReadLine(Reader& r, TextInput& in, uint8_t (&line)[255]);
uint32_t TextFilePosition(Reader& r, TextInput& in);
// Moves over whole lines of the buffered text that hold neither a header
// marker nor Ctrl-Z, so that only lines that matter are read one by one.
void TextSkipPlainLines(TextInput& in);

}  // namespace korvu

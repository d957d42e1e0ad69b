#include <algorithm>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "converter/image.h"

namespace vlx {
namespace {

constexpr int kPageLines = 23;
// The line buffer holds 79 bytes with the CR that ends a line; a longer line
// goes on over further screen lines.
constexpr size_t kLineWidth = 78;
constexpr uint32_t kBlock = 65536;

// The text behind the image, taken byte by byte but read from the file a block
// at a time, up to the file's end.
struct TextSource {
  pc::Pc* pc = nullptr;
  uint16_t handle = 0;
  std::vector<uint8_t> buf;
  size_t at = 0;
  bool ended = false;  // the file has no more bytes to read

  // Reads until at least `n` bytes are buffered or the file ends.
  void Want(size_t n) {
    while (buf.size() - at < n && !ended) {
      buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(at));
      at = 0;
      const size_t old = buf.size();
      buf.resize(old + kBlock);
      uint32_t got = 0;
      if (int e = pc->Read(handle, buf.data() + old, kBlock, got)) pc->RunError(e, "read text");
      buf.resize(old + got);
      if (got == 0) ended = true;
    }
  }
  bool AtEnd() {
    Want(1);
    return at == buf.size();
  }
  uint8_t Peek() {
    Want(1);
    return buf[at];
  }
  uint8_t Next() {
    const uint8_t b = Peek();
    ++at;
    return b;
  }
};

// One line of the text, or its next 78 characters when it is longer. A line
// ends at CR LF, at LF alone and at CR alone.
std::string NextLine(TextSource& src) {
  std::string line;
  while (!src.AtEnd()) {
    const uint8_t b = src.Peek();
    if (b == '\r' || b == '\n') {
      src.Next();
      if (b == '\r' && !src.AtEnd() && src.Peek() == '\n') src.Next();
      break;
    }
    if (line.size() == kLineWidth) break;
    line.push_back(static_cast<char>(src.Next()));
  }
  return line;
}

}  // namespace

void ShowText(pc::Pc& pc) {
  TextSource src;
  src.pc = &pc;
  if (int e = pc.Open(pc.ownPath, pc::kReadOnly, src.handle)) pc.RunError(e, "open program");
  uint32_t imageSize = 0, pos = 0;
  if (int e = ReadImageSize(pc, src.handle, imageSize)) pc.RunError(e, "program image");
  if (int e = pc.Seek(src.handle, imageSize, pc::SeekFrom::kStart, pos)) {
    pc.RunError(e, "seek text");
  }

  // An empty text is a text too: no line, then the wait after its last page.
  for (;;) {
    for (int count = 0; count < kPageLines && !src.AtEnd(); ++count) WriteLine(pc, NextLine(src));
    pc.ReadKey();
    if (src.AtEnd()) {
      pc.Close(src.handle);
      pc.EndProgram(0);
    }
  }
}

}  // namespace vlx

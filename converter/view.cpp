#include <algorithm>
#include <array>
#include <string>

#include "converter/converter.h"
#include "converter/image.h"

namespace vlx {
namespace {

constexpr int kPageLines = 23;
// The line buffer holds 79 bytes with the CR that ends a line; a longer line
// goes on over further screen lines.
constexpr size_t kLineWidth = 78;

// The text behind the image, taken byte by byte but read from the file a block
// at a time.
struct TextSource {
  pc::Pc* pc = nullptr;
  uint16_t handle = 0;
  uint32_t fileLeft = 0;  // bytes of the text not yet read from the file
  std::array<uint8_t, 4096> buf{};
  uint32_t at = 0, have = 0;

  bool AtEnd() const { return at == have && fileLeft == 0; }

  uint8_t Peek() {
    if (at == have) Fill();
    return buf[at];
  }
  uint8_t Next() {
    uint8_t b = Peek();
    ++at;
    return b;
  }

  void Fill() {
    if (fileLeft == 0) pc->RunError(pc::kReadPastEnd, "read text");
    const uint32_t n = std::min<uint32_t>(fileLeft, buf.size());
    uint32_t got = 0;
    if (int e = pc->Read(handle, buf.data(), n, got)) pc->RunError(e, "read text");
    if (got != n) pc->RunError(pc::kReadPastEnd, "read text");
    fileLeft -= n;
    at = 0;
    have = n;
  }
};

// One line of the text, or its next 78 characters when it is longer.
std::string NextLine(TextSource& src) {
  std::string line;
  for (;;) {
    const uint8_t b = src.Next();
    if (b == '\r') {
      if (!src.AtEnd()) src.Next();  // taken to be the LF of CR LF, whatever it is
      break;
    }
    line.push_back(static_cast<char>(b));
    if (src.AtEnd()) break;
    if (line.size() == kLineWidth && src.Peek() != '\r') break;
  }
  return line;
}

}  // namespace

void ShowText(pc::Pc& pc) {
  TextSource src;
  src.pc = &pc;
  if (int e = pc.Open(pc.ownPath, pc::kReadOnly, src.handle)) pc.RunError(e, "open program");
  uint32_t imageSize = 0, size = 0, pos = 0;
  if (int e = ReadImageSize(pc, src.handle, imageSize)) pc.RunError(e, "program image");
  if (int e = pc.FileSize(src.handle, size)) pc.RunError(e, "size program");
  if (int e = pc.Seek(src.handle, imageSize, pc::SeekFrom::kStart, pos)) {
    pc.RunError(e, "seek text");
  }
  src.fileLeft = size - imageSize;

  for (;;) {
    int count = 0;
    do {
      WriteLine(pc, NextLine(src));
      ++count;
    } while (count < kPageLines && !src.AtEnd());
    pc.ReadKey();
    if (src.AtEnd()) {
      pc.Close(src.handle);
      pc.EndProgram(0);
    }
  }
}

}  // namespace vlx

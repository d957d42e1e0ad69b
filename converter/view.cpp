#include <algorithm>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "converter/image.h"
#include "toolkit/platform/utf8.h"

namespace vlx {
namespace {

constexpr int kPageLines = 23;
// The line buffer holds 79 bytes with the CR that ends a line; a longer line
// goes on over further screen lines.
constexpr int kLineWidth = 78;
constexpr uint32_t kBlock = 65536;
// How much of the text decides whether it is UTF-8.
constexpr size_t kJudged = 1 << 20;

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
  // Up to `n` of the bytes ahead.
  std::string_view Ahead(size_t n) {
    Want(n);
    return {reinterpret_cast<const char*>(buf.data()) + at, std::min(n, buf.size() - at)};
  }
};

// One line of the text, or as much of it as fills 78 screen columns when it is
// longer (a wide character never split). A line ends at CR LF, at LF alone and
// at CR alone.
std::string NextLine(TextSource& src, bool utf8) {
  std::string line;
  int columns = 0;
  while (!src.AtEnd()) {
    const uint8_t b = src.Peek();
    if (b == '\r' || b == '\n') {
      src.Next();
      if (b == '\r' && !src.AtEnd() && src.Peek() == '\n') src.Next();
      break;
    }
    const std::string_view ahead = src.Ahead(4);
    const pc::ConsoleChar c = pc::NextConsoleChar(ahead, utf8);
    if (columns + c.columns > kLineWidth) break;
    columns += c.columns;
    line.append(ahead.substr(0, c.length));
    src.at += c.length;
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

  // A text is UTF-8 or code page 437 as a whole, judged once by its head.
  const std::string_view head = src.Ahead(kJudged);
  const bool utf8 = pc::IsUtf8Text(head, head.size() < kJudged);
  pc.console.utf8 = utf8;

  // An empty text is a text too: no line, then the wait after its last page.
  for (;;) {
    for (int count = 0; count < kPageLines && !src.AtEnd(); ++count) {
      WriteLine(pc, NextLine(src, utf8));
    }
    pc.ReadKey();
    if (src.AtEnd()) {
      pc.Close(src.handle);
      pc.EndProgram(0);
    }
  }
}

}  // namespace vlx

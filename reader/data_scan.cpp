// The scan of the data file that builds the article directory: every line with
// a header marker ends the article before it, and one with two markers starts
// the article named between them. A large file is scanned in two parts side by
// side, the second on a thread of its own, with the same directory as a
// scan from end to end.
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "reader/messages.h"
#include "reader/reader.h"
#include "reader/text_input.h"
#include "toolkit/platform/apart_thread.h"

namespace korvu {

namespace {

// Below this a second part costs more than it saves.
constexpr uint32_t kSplitWorthIt = 8u << 20;

// A line with a header marker: where its first marker is, and the name and
// text start of the article it starts (nameLength -1 for none).
struct MarkerLine {
  uint32_t marker = 0;
  uint32_t start = 0;
  int nameLength = -1;
  uint8_t name[255] = {};
};

// Reads the text to its end (or its Ctrl-Z), calling check after each read
// and found for each marker line.
template <typename Check, typename Found>
void ReadMarkerLines(TextInput& in, Check check, Found found) {
  uint8_t line[255];
  for (;;) {
    const bool eof = TextEof(in);
    check();
    if (eof) break;
    TextSkipPlainLines(in);
    if (in.pos >= in.end) continue;
    const uint32_t pos = TextFilePosition(in);
    const int len = TextReadLine(in, line);
    check();
    auto* first = static_cast<uint8_t*>(std::memchr(line, 0xFE, len));
    if (!first) continue;
    const uint32_t p = static_cast<uint32_t>(first - line) + 1;
    auto* second = static_cast<uint8_t*>(std::memchr(first + 1, 0xFE, len - p));
    const uint32_t q = second ? static_cast<uint32_t>(second - line) + 1 : 0;
    // A lone marker ends the article before it and starts none.
    found(pos + p - 1, first + 1, second ? static_cast<int>(q - p - 1) : -1, pos + q);
  }
}

bool EndedByCtrlZ(const TextInput& in) {
  return in.pos < in.end && in.buf[in.pos] == 0x1A;
}

// The part of a large file after its middle, read on its own thread: the
// marker lines from the first line that starts after the middle on.
class SecondPart {
 public:
  SecondPart(pc::Pc& pc, const std::string& path, uint32_t size) : pc_(pc) {
    if (size < kSplitWorthIt) return;
    // A second handle lends that part whole; if anything fails, one part it is.
    if (pc.Open(path, pc::kReadOnly, handle_, true) != 0) {
      pc.IoResult();
      return;
    }
    const uint32_t middle = size / 2;
    const uint8_t* bytes = nullptr;
    uint32_t got = 0, at = 0;
    if (pc.Seek(handle_, middle, pc::SeekFrom::kStart, at) != 0 ||
        pc.ReadView(handle_, size - middle, bytes, got) != 0 || got != size - middle) {
      Close();
      return;
    }
    // Every line end is one wherever the reading starts: a line starts after
    // the first CR from the middle on (and after the LF right behind it).
    auto* cr = static_cast<const uint8_t*>(std::memchr(bytes, 0x0D, got));
    uint32_t skip = cr ? static_cast<uint32_t>(cr - bytes) + 1 : got;
    if (skip < got && bytes[skip] == 0x0A) ++skip;
    if (skip >= got) {
      Close();
      return;
    }
    from_ = middle + skip;
    text_ = TextOfBytes(bytes + skip, got - skip, from_);
    worker_ = pc::StartApart([this] { Read(); });
  }
  ~SecondPart() {
    claimed_ = true;  // a part not begun is not read now
    if (worker_.joinable()) worker_.join();
  }
  SecondPart(const SecondPart&) = delete;
  SecondPart& operator=(const SecondPart&) = delete;

  // Where the first part stops: the start of the second, or no limit.
  uint32_t from() const { return from_; }
  // Its marker lines and where its text ended, once read: here and now
  // when its thread has not begun (no processor to spare) or cannot be had.
  const std::vector<MarkerLine>& Lines() {
    Read();
    if (worker_.joinable()) worker_.join();
    return lines_;
  }
  uint32_t end() const { return end_; }
  void Close() {
    claimed_ = true;
    if (worker_.joinable()) worker_.join();
    if (handle_ != 0) pc_.Close(handle_);
    pc_.IoResult();
    handle_ = 0;
  }

 private:
  void Read() {
    if (claimed_.exchange(true)) return;
    ReadMarkerLines(
        text_, [] {},
        [this](uint32_t marker, const uint8_t* name, int length, uint32_t start) {
          MarkerLine& m = lines_.emplace_back();
          m.marker = marker;
          m.start = start;
          m.nameLength = length;
          if (length > 0) std::memcpy(m.name, name, static_cast<size_t>(length));
        });
    end_ = TextFilePosition(text_);
  }

  pc::Pc& pc_;
  uint16_t handle_ = 0;
  uint32_t from_ = UINT32_MAX;
  TextInput text_;
  std::thread worker_;
  std::atomic<bool> claimed_{false};  // its reading is taken on by one of the two
  std::vector<MarkerLine> lines_;
  uint32_t end_ = 0;
};

}  // namespace

void ScanDataFile(Reader& r) {
  DataFileState& d = r.data;
  pc::Pc& pc = r.pc;
  ShowMessage(r, "Reading Ekla data from " + ShownPath(d.DataFilePath), false);
  uint16_t handle = 0;
  pc.Open(d.DataFilePath, pc::kReadOnly, handle, true);
  CheckIoStop(r);
  uint32_t size = 0;
  pc.FileSize(handle, size);
  CheckIoStop(r);
  if (size > kDataFileMax) StopForSize(r);  // replaced by a larger file since it was found
  std::string full;
  int err = 0;
  if (pc.ResolvePath(d.DataFilePath, full, err, false)) d.DataFilePath = full;
  SecondPart second(pc, d.DataFilePath, size);
  TextInput in = TextOfFile(pc, handle, second.from());
  ArticleDirectory& dir = d.Directory;
  bool open = false;  // the last entry's length is not settled yet
  auto found = [&](uint32_t marker, const uint8_t* name, int length, uint32_t start) {
    // The first marker line after an article ends it, a lone marker included;
    // a later header must not stretch it over the unreachable bytes between.
    if (open) dir.Last->Length = marker - dir.Last->Start;
    open = false;
    if (length < 0) return;
    ArticleEntry* e = AppendArticle(r, name, static_cast<uint8_t>(length));
    e->Start = start;
    open = true;
  };
  ReadMarkerLines(in, [&] { CheckIoStop(r); }, found);
  uint32_t end = TextFilePosition(in);
  // A Ctrl-Z in the first part ends the text there: the second part is not text.
  if (second.from() != UINT32_MAX && !EndedByCtrlZ(in)) {
    for (const MarkerLine& m : second.Lines()) found(m.marker, m.name, m.nameLength, m.start);
    end = second.end();
  }
  second.Close();
  if (open) dir.Last->Length = end - dir.Last->Start;
  pc.Close(handle);
  CheckIoStop(r);
}

}  // namespace korvu

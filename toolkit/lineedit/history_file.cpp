#include "toolkit/lineedit/history_file.h"

#include <string>

#include "toolkit/file_tests.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/output.h"

namespace tk {

namespace {

constexpr std::string_view kFileName = "SKESP.KEY";

// The history path from SKESP: a folder, a prefix ending in '/', or the file
// itself; anything else gives no history file. The value is used as written:
// each of its names is found as written first, then in upper case, then in
// any case, so an exact folder wins over another spelling of it.
std::string PathFromEnvironment(Toolkit& t) {
  std::string path = t.pc.GetEnv("SKESP");
  if (path.empty() || !t.settings.HistoryEnabled) return path;
  if (path.back() == '/') return path + std::string(kFileName);
  if (DirectoryExists(t, path)) return path + "/" + std::string(kFileName);
  if (FileExists(t, path)) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : name) c = static_cast<char>(UpCase(static_cast<uint8_t>(c)));
    return name == kFileName ? path : std::string();
  }
  return {};
}

// Reads exactly one image: a shorter or longer file, or any failing step, is no image.
bool ReadImage(Toolkit& t, const std::string& path, HistoryImageBytes& image) {
  pc::Pc& pc = t.pc;
  uint16_t h = 0;
  // Only a regular file is read: a FIFO or a device would wait, or never end.
  if (pc.Open(path, pc::kReadOnly, h, true) != 0) {
    pc.ioResult = 0;
    return false;
  }
  uint32_t got = 0, more = 0;
  uint8_t extra = 0;
  bool ok = pc.Read(h, image.data(), kHistoryImageSize, got) == 0 && got == kHistoryImageSize &&
            pc.Read(h, &extra, 1, more) == 0 && more == 0;
  ok = pc.Close(h) == 0 && ok;
  pc.ioResult = 0;
  return ok;
}

}  // namespace

void HistoryLoad(Toolkit& t) {
  HistoryState& h = t.History;
  h.Modified = false;
  std::string path = PathFromEnvironment(t);
  if (h.CreateDefault && path.empty()) path = std::string(kFileName);
  h.Image = FreshHistoryImage();
  h.Path.clear();
  if (path.empty() || !t.settings.HistoryEnabled) return;
  std::string full;
  int err = 0;
  if (t.pc.ResolvePath(path, full, err, true)) path = full;
  HistoryImageBytes image;
  if (ReadImage(t, path, image) && HistoryImageValid(image)) h.Image = image;
  h.RecallIndex = static_cast<uint16_t>(HistoryCount(t) + 1);
  h.Path = path;
}

// The image replaces the history file only once it is written whole, so a
// failed write at exit never costs the history of earlier runs. A link stays a
// link and the file keeps its mode; a file the user may not write, or one that
// is no regular file (a FIFO, a device), is left as it is.
void HistorySave(Toolkit& t) {
  HistoryState& h = t.History;
  if (!h.Modified || !t.settings.HistoryEnabled || h.Path.empty()) return;
  pc::Pc& pc = t.pc;
  uint16_t handle = 0;
  const bool created = pc.CreateReplacement(h.Path, handle) == 0;
  pc.ioResult = 0;
  if (!created) return;
  uint32_t put = 0;
  const bool ok =
      pc.Write(handle, h.Image.data(), kHistoryImageSize, put) == 0 && put == kHistoryImageSize;
  pc.CloseReplacement(handle, ok);
  pc.ioResult = 0;
}

}  // namespace tk

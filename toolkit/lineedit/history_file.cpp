#include "toolkit/lineedit/history_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/file_tests.h"
#include "toolkit/kept_file.h"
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
  // Exactly one image: a shorter or longer file, or any failing step, is none.
  std::vector<uint8_t> bytes;
  if (ReadKeptFile(t.pc, path, kHistoryImageSize, bytes) && bytes.size() == kHistoryImageSize) {
    HistoryImageBytes image;
    std::copy(bytes.begin(), bytes.end(), image.begin());
    if (HistoryImageValid(image)) h.Image = image;
  }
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
  WriteKeptFile(t.pc, h.Path, h.Image.data(), h.Image.size());
}

}  // namespace tk

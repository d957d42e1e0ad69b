#include "reader/switches.h"

#include <algorithm>

#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr size_t kCommandLineMax = 80;
constexpr size_t kSwitchTextMax = 255;

constexpr std::string_view kSwitchChars = "!BCHSTV?bchstv/";

bool OnlySwitchChars(std::string_view s) {
  return !s.empty() && s.find_first_not_of(kSwitchChars) == std::string_view::npos;
}

// Whether the parameter names a file or folder that exists. Nothing is
// opened, so a FIFO or a device named here cannot hold up the start.
bool Exists(const pc::Pc& pc, std::string_view arg) {
  std::string host;
  int err = 0;
  return !arg.empty() && pc.ResolvePath(arg, host, err, false);
}

// A name below it can only be resolved when the folder exists.
bool IsFolder(const pc::Pc& pc, std::string_view arg) {
  std::string host;
  int err = 0;
  return !arg.empty() && pc.ResolvePath(std::string(arg) + "/-", host, err, true);
}

// Where "name/switches" splits: at a '/' followed only by switch characters
// and '/'. Of several such places ("mags/b/t" with a file "mags/b") the
// leftmost whose head is an existing file wins, else the leftmost; npos for
// none.
size_t SwitchSplit(const pc::Pc& pc, std::string_view a) {
  const size_t tail = a.find_last_not_of(kSwitchChars) + 1;  // 0 when all are switch characters
  size_t leftmost = std::string_view::npos;
  for (size_t i = std::max<size_t>(tail, 1); i + 1 < a.size(); ++i) {
    if (a[i] != '/') continue;
    const std::string_view head = a.substr(0, i);
    if (Exists(pc, head) && !IsFolder(pc, head)) return i;
    if (leftmost == std::string_view::npos) leftmost = i;
  }
  return leftmost;
}

}  // namespace

bool SwitchSet(const Reader& r, char c) {
  return r.sw.CommandSwitches.find(c) != std::string::npos ||
         r.sw.KespSwitches.find(c) != std::string::npos;
}

void SplitCommandLine(const pc::Pc& pc, std::string& path, std::string& switches) {
  path.clear();
  std::string groups;
  bool afterGroup = false;
  auto takePath = [&](std::string_view p) {
    if (path.empty()) path = p;
  };
  const bool startAt = pc.args.size() >= 2 && pc.args[0] == kArticleOption;
  for (size_t i = startAt ? 2 : 0; i < pc.args.size(); ++i) {
    const std::string& a = pc.args[i];
    if (a.empty()) continue;
    bool group = false;
    if (Exists(pc, a)) {
      takePath(a);
    } else if (a[0] == '/' && !IsFolder(pc, a.substr(0, a.find('/', 1)))) {
      groups += a;
      group = true;
    } else if (size_t slash = SwitchSplit(pc, a); slash != std::string::npos) {
      takePath(std::string_view(a).substr(0, slash));
      groups += a.substr(slash);
      group = true;
    } else if (afterGroup && OnlySwitchChars(a) && a.find('/') == std::string::npos) {
      groups += a;
      group = true;
    } else {
      takePath(a);
    }
    afterGroup = group;
  }
  groups.resize(std::min(groups.size(), kCommandLineMax));
  size_t slash = groups.find('/');
  switches = slash == std::string::npos ? "" : tk::UpperCase(groups.substr(slash + 1));
}

void ReadSwitches(Reader& r) {
  pc::Pc& pc = r.pc;
  ViewerSwitches& sw = r.sw;
  SplitCommandLine(pc, sw.CommandFileName, sw.CommandSwitches);
  if (pc.args.size() >= 2 && pc.args[0] == kArticleOption) sw.StartArticle = pc.args[1];
  sw.KespSwitches = tk::UpperCase(pc.GetEnv("KESP").substr(0, kSwitchTextMax));

  tk::ToolkitSettings& ts = r.tk.settings;
  ts.HistoryEnabled = !SwitchSet(r, '!');
  ts.TabRejected = !SwitchSet(r, 'T');
  sw.FilterControls = !SwitchSet(r, 'C');
  ts.Monochrome = SwitchSet(r, 'B');
  ts.Quiet = true;
  sw.AvoidSnow = SwitchSet(r, 'S');
  const uint8_t mode = pc.VideoMode();
  ts.DirectScreen = !sw.AvoidSnow && !SwitchSet(r, 'V') && (mode == 2 || mode == 3 || mode == 7);
  pc.console.checkSnow = sw.AvoidSnow;
}

}  // namespace korvu

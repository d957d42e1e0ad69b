#include "reader/switches.h"

#include <algorithm>

#include "reader/reader.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

constexpr size_t kCommandLineMax = 80;
constexpr size_t kSwitchTextMax = 255;

bool HasWildcard(std::string_view s) {
  return s.find_first_of("*?") != std::string_view::npos;
}

// An argument that opens as a file names the data file whole, '/' and all.
bool NamesFile(pc::Pc& pc, const std::string& arg) {
  if (arg.empty() || HasWildcard(arg)) return false;
  uint16_t h = 0;
  bool ok = pc.Open(arg, pc::kReadOnly, h) == 0;
  if (ok) pc.Close(h);
  pc.ioResult = 0;
  return ok;
}

}  // namespace

bool SwitchSet(const Reader& r, char c) {
  return r.sw.CommandSwitches.find(c) != std::string::npos ||
         r.sw.KespSwitches.find(c) != std::string::npos;
}

void ReadSwitches(Reader& r) {
  pc::Pc& pc = r.pc;
  ViewerSwitches& sw = r.sw;
  std::string joined, fileArg;
  for (const std::string& a : pc.args) {
    if (fileArg.empty() && NamesFile(pc, a)) {
      fileArg = a;
    } else {
      joined += a;
    }
  }
  joined.resize(std::min(joined.size(), kCommandLineMax));
  size_t slash = joined.find('/');
  sw.CommandSwitches = slash == std::string::npos ? "" : tk::UpperCase(joined.substr(slash + 1));
  sw.CommandFileName = fileArg.empty() ? joined.substr(0, slash) : fileArg;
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

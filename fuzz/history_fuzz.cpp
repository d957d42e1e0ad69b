// SKESP.KEY is outside input: whatever the file holds, loading it must keep
// every read and write inside the image, and a history taken from it must
// keep its layout through recall, storing and dropping.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/lineedit/edit_state.h"
#include "toolkit/lineedit/history_file.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/lineedit/history_recall.h"
#include "toolkit/hosts/sim_host.h"

namespace {

struct Machine {
  Machine() {
    char tmpl[] = "/tmp/kvhistfuzz.XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    pc.SetCurrentDirectory(dir);
    pc.environment.push_back("SKESP=" + dir);
  }
  pc::SimHost host;
  pc::Pc pc{host};
  tk::Toolkit t{pc};
  std::string dir;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;
  tk::Toolkit& t = m->t;
  const std::string file = m->dir + "/SKESP.KEY";
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  t.settings = {};
  t.History = {};
  tk::HistoryLoad(t);
  Check(tk::HistoryImageValid(t.History.Image));
  const int count = tk::HistoryCount(t);
  Check(count == 0 || size == tk::kHistoryImageSize);
  // Every entry's bytes lie inside the pool.
  size_t total = 0;
  for (int i = 1; i <= count; ++i) total += tk::HistoryEntry(t, i).size();
  Check(total <= tk::kHistoryPoolSize);
  // Recall over every kind, from the newest back and from the oldest on.
  for (int kind = 1; kind <= 8; ++kind) {
    uint8_t flag = 0;
    tk::EditState e(t, static_cast<tk::InputKind>(kind), flag);
    e.max = 79;
    std::string s;
    t.History.RecallIndex = static_cast<uint16_t>(count + 1);
    for (int n = 0; n <= count && tk::PreviousEntry(e, s); ++n) {
    }
    s = std::string(tk::kMarker);
    t.History.RecallIndex = 0;
    for (int n = 0; n <= count + 1 && !s.empty(); ++n) tk::NextEntry(e, s);
  }
  // Storing the input's own bytes as new lines keeps the layout.
  for (size_t at = 0; at + 1 < size && at < 400; at += 1 + data[at] % 90) {
    const size_t len = std::min<size_t>(data[at] % 90, size - at - 1);
    tk::HistoryAdd(t, std::string_view(reinterpret_cast<const char*>(data + at + 1), len),
                   static_cast<tk::InputKind>(1 + data[at] % 8));
    Check(tk::HistoryImageValid(t.History.Image));
  }
  return 0;
}

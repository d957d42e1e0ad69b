// SKESP.KEY is outside input: whatever the file holds, loading it must keep
// every read and write inside the image, and a history taken from it must
// keep its layout through recall, storing and dropping. The first input byte
// says what SKESP.KEY is (the rest is the file's bytes): bits 0-1 a plain
// file, a link to a file elsewhere, a FIFO, or a link to a FIFO; bit 2 a
// private file (mode 600). Whatever it is, the save at the end leaves a FIFO
// as it was, keeps a link a link and the mode the mode, and writes the image.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/kept_file.h"
#include "fuzz/scratch_folder.h"
#include "toolkit/hosts/sim_host.h"
#include "toolkit/lineedit/edit_state.h"
#include "toolkit/lineedit/history_file.h"
#include "toolkit/lineedit/history_image.h"
#include "toolkit/lineedit/history_recall.h"

namespace {

struct Machine {
  Machine() {
    pc.SetCurrentDirectory(dir);
    pc.environment.push_back("SKESP=" + dir);
  }
  std::string dir = fuzz::ScratchFolder("kvhistfuzz");
  pc::SimHost host;
  pc::Pc pc{host};
  tk::Toolkit t{pc};
};

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;
  tk::Toolkit& t = m->t;
  if (size < 1) return 0;
  const fuzz::KeptFile key = fuzz::PlaceKeptFile(m->dir, "SKESP.KEY", data[0], data + 1, size - 1);
  ++data;
  --size;
  t.settings = {};
  t.History = {};
  tk::HistoryLoad(t);
  Check(tk::HistoryImageValid(t.History.Image));
  const int count = tk::HistoryCount(t);
  Check(count == 0 || (size == tk::kHistoryImageSize && !key.fifo));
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
  // The save at exit: the kind of SKESP.KEY stays, the file it names gets the
  // image (or keeps its bytes when nothing changed), its mode stays.
  const bool modified = t.History.Modified;
  tk::HistorySave(t);
  fuzz::CheckKeptFileKind(key, m->dir);
  if (!key.fifo) {
    const std::string want =
        modified ? std::string(reinterpret_cast<const char*>(t.History.Image.data()),
                               t.History.Image.size())
                 : std::string(reinterpret_cast<const char*>(data), size);
    Check(fuzz::ReadAll(key.held) == want);
  }
  return 0;
}

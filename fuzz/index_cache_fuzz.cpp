// KORVU.IDX is outside input: any bytes must be read without running past
// the image, and a cache is taken only when it names an article "index" and
// the data file beside it. The first input byte asks the harness to put the
// data file's true size and time stamp (bit 1) and a right checksum (bit 0)
// into the image, so that the rules behind those checks are reached too.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "reader/index_cache.h"
#include "reader/reader.h"
#include "toolkit/file_tests.h"
#include "toolkit/hosts/sim_host.h"

namespace {

const std::string kDir = "/tmp/kv_index_fuzz";

struct Machine {
  pc::SimHost host;
  pc::Pc pc{host};
  uint32_t dataSize = 0, dataTime = 0;
  Machine() {
    mkdir(kDir.c_str(), 0755);
    WriteFile(kDir + "/EKLA.DAT", "\xFEindex\xFE\r\nHello\r\n");
    pc.SetCurrentDirectory(kDir);
    pc::FindResult f;
    pc.FindFirst(kDir + "/EKLA.DAT", 0x3F, f);
    dataSize = f.size;
    dataTime = f.time;
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

void Check(bool ok) {
  if (!ok) std::abort();
}

Machine* g_machine;
bool g_accepted;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_machine) g_machine = new Machine;
  Machine& m = *g_machine;
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  std::string img(reinterpret_cast<const char*>(data + 1), size - 1);
  if ((flags & 2) && img.size() >= 12) {
    Put32(img, img.size() - 12, m.dataSize);
    Put32(img, img.size() - 8, m.dataTime);
  }
  if ((flags & 1) && img.size() >= 4)
    Put32(img, img.size() - 4,
          korvu::IndexChecksum(reinterpret_cast<const uint8_t*>(img.data()), static_cast<uint32_t>(img.size() - 4)));
  Machine::WriteFile(kDir + "/KORVU.IDX", img);

  const pc::Heap::Mark mark = m.pc.heap.TakeMark();
  m.pc.ending = false;
  g_accepted = false;
  pc::RunProgram(m.pc, [](pc::Pc& p) {
    auto r = std::make_unique<korvu::Reader>(p);
    r->data.ProgramDirectory = kDir + "/";
    r->data.FileBuffer = p.heap.AllocArray<uint8_t>(korvu::kFileBufferSize);
    g_accepted = korvu::ReadIndexFile(*r);
    if (g_accepted) {
      Check(korvu::FindArticle(*r, "index") != nullptr);
      // Names are case-blind: the cache may spell the path otherwise, as long
      // as it names this data file.
      std::string host;
      int err = 0;
      Check(p.ResolvePath(r->data.DataFilePath, host, err, false) && host == kDir + "/EKLA.DAT");
    }
    return 0;
  });
  if (g_accepted) Check(img.size() <= korvu::kIndexImageMax);
  m.pc.heap.Release(mark);
  return 0;
}

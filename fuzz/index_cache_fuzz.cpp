// KORVU.IDX is outside input: any bytes must be read without running past
// the image, and a cache is taken only when it names an article "index" and
// the data file beside it. The first input byte asks the harness to put the
// data file's true size and time stamp (bit 1) and a right checksum (bit 0)
// into the image, so that the rules behind those checks are reached too.
// Bit 2 puts a link korvu.idx to another file beside the cache and bit 3 makes
// a link at KORVU.IDX right before the cache is created; with either, an
// accepted cache is written back, and the file a link points to must stay as
// it was, the link a link.
#include <sys/stat.h>
#include <unistd.h>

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

const std::string kVictim = kDir + "/victim";

// Makes a link at KORVU.IDX when the cache is about to be created, as another
// process could between the delete and the create.
struct RaceHost : pc::SimHost {
  bool armed = false;
  pc::FileFault Fault(pc::FileOp op, const std::string& path) override {
    if (armed && op == pc::FileOp::kCreate && path == kDir + "/KORVU.IDX") {
      armed = false;
      if (::symlink(kVictim.c_str(), path.c_str()) != 0) std::abort();
    }
    return SimHost::Fault(op, path);
  }
};

struct Machine {
  RaceHost host;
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
  static std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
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
          korvu::IndexChecksum(reinterpret_cast<const uint8_t*>(img.data()),
                               static_cast<uint32_t>(img.size() - 4)));
  const bool besideLink = flags & 4, race = flags & 8;
  ::unlink((kDir + "/korvu.idx").c_str());
  ::unlink((kDir + "/KORVU.IDX").c_str());
  Machine::WriteFile(kDir + "/KORVU.IDX", img);
  Machine::WriteFile(kVictim, "precious");
  if (besideLink && ::symlink(kVictim.c_str(), (kDir + "/korvu.idx").c_str()) != 0) std::abort();
  m.host.armed = race;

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
      if (g_machine->host.armed || ::access((kDir + "/korvu.idx").c_str(), F_OK) == 0)
        korvu::WriteIndexFile(*r);
    }
    return 0;
  });
  // Never written through a link, never over another name.
  struct stat st {};
  Check(Machine::ReadFile(kVictim) == "precious");
  Check(!besideLink || (::lstat((kDir + "/korvu.idx").c_str(), &st) == 0 && S_ISLNK(st.st_mode)));
  // KORVU.IDX is gone (deleted, not made again), the link the race made, or
  // the input when the write stopped before it.
  if (::lstat((kDir + "/KORVU.IDX").c_str(), &st) == 0)
    Check(S_ISLNK(st.st_mode) ? race : Machine::ReadFile(kDir + "/KORVU.IDX") == img);
  if (g_accepted) Check(img.size() <= korvu::kIndexImageMax);
  m.pc.heap.Release(mark);
  return 0;
}

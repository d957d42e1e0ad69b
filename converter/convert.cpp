#include <algorithm>
#include <string>

#include "converter/converter.h"
#include "converter/image.h"
#include "converter/permissions.h"

namespace vlx {
namespace {

constexpr std::string_view kBanner = " VELLUMX converter by the Ekla #9 crew 14.9.97";
constexpr std::string_view kUsage = " usage: VELLUMX.EXE <textfile> ";
constexpr std::string_view kWorking = " README!.EXE wird erstellt, bitte warten...";
constexpr std::string_view kOutputName = "README!.EXE";
// The transfer block: the most a 16-bit size moves at once.
constexpr uint32_t kBlockSize = 65535;

// One conversion. The output is written under a spare name and only renamed
// over README!.EXE when complete, so a failure never costs an earlier one.
struct Conversion {
  pc::Pc* pc = nullptr;
  std::string temp;  // the unfinished output; empty once renamed or never made
  uint16_t out = 0, image = 0, text = 0;
  bool outOpen = false, imageOpen = false, textOpen = false;
  pc::ExitLink saved;
};

// Exit step: a conversion that ends early leaves no files open and no spare file.
void DropOutput(void* ctx) {
  auto& c = *static_cast<Conversion*>(ctx);
  pc::Pc& pc = *c.pc;
  if (c.imageOpen) pc.Close(c.image);
  if (c.textOpen) pc.Close(c.text);
  if (c.outOpen) pc.Close(c.out);
  c.imageOpen = c.textOpen = c.outOpen = false;
  if (!c.temp.empty()) pc.Delete(c.temp);
  c.temp.clear();
  pc.exitProc = c.saved;
}

void Check(Conversion& c, int code, std::string_view where) {
  if (code != 0) c.pc->RunError(code, where);
}

// A name beside README!.EXE that no file has yet.
std::string SpareName(pc::Pc& pc) {
  for (int i = 0; i < 100; ++i) {
    std::string name = "README!.$" + std::to_string(i / 10) + std::to_string(i % 10);
    uint16_t h = 0;
    int e = pc.Open(name, pc::kReadOnly, h);
    if (e == pc::kFileNotFound) return name;
    if (e == pc::kOk) pc.Close(h);
  }
  return "README!.$$$";
}

// Copies `count` bytes from the current position of `from` to the output.
void CopyBlocks(Conversion& c, uint16_t from, uint32_t count, std::string_view readWhere) {
  pc::Pc& pc = *c.pc;
  const pc::Heap::Mark mark = pc.heap.TakeMark();
  const uint32_t size = std::max<uint32_t>(1, std::min(count, kBlockSize));
  auto* block = static_cast<uint8_t*>(pc.heap.Alloc(size));
  if (block == nullptr) pc.RunError(203, "alloc");
  while (count > 0) {
    const uint32_t n = std::min(count, size);
    uint32_t got = 0, put = 0;
    Check(c, pc.Read(from, block, n, got), readWhere);
    if (got != n) pc.RunError(pc::kReadPastEnd, readWhere);
    Check(c, pc.Write(c.out, block, n, put), "write output");
    if (put != n) pc.RunError(pc::kDiskFull, "write output");
    count -= n;
  }
  pc.heap.Release(mark);
}

}  // namespace

void ConvertText(pc::Pc& pc) {
  WriteLine(pc, kBanner);
  WriteLine(pc, "");
  if (pc.args.empty()) {
    WriteLine(pc, kUsage);
    WriteLine(pc, "");
    pc.EndProgram(0);
  }
  pc.ConsoleWrite(kWorking);

  Conversion c;
  c.pc = &pc;
  c.saved = pc.exitProc;
  pc.exitProc = {DropOutput, &c};

  // The image is read from the program's own file, wherever it was started from.
  Check(c, pc.Open(pc.ownPath, pc::kReadOnly, c.image), "open program");
  c.imageOpen = true;
  uint32_t imageSize = 0, pos = 0;
  Check(c, ReadImageSize(pc, c.image, imageSize), "program image");
  Check(c, pc.Seek(c.image, 0, pc::SeekFrom::kStart, pos), "seek program");

  const std::string temp = SpareName(pc);
  Check(c, pc.Create(temp, c.out), "create output");
  c.temp = temp;
  c.outOpen = true;

  CopyBlocks(c, c.image, imageSize, "read program");
  Check(c, pc.Close(c.image), "close program");
  c.imageOpen = false;

  // Read-only: the text is only read, and a write-protected text converts too.
  Check(c, pc.Open(pc.args[0], pc::kReadOnly, c.text), "open text");
  c.textOpen = true;
  uint32_t textSize = 0;
  Check(c, pc.FileSize(c.text, textSize), "size text");
  CopyBlocks(c, c.text, textSize, "read text");
  Check(c, pc.Close(c.text), "close text");
  c.textOpen = false;
  c.outOpen = false;
  Check(c, pc.Close(c.out), "close output");

  Check(c, CopyExecuteBits(pc, pc.ownPath, c.temp), "mode output");
  Check(c, pc.Rename(c.temp, kOutputName), "rename output");
  c.temp.clear();
  pc.exitProc = c.saved;

  WriteLine(pc, "ok");
}

}  // namespace vlx

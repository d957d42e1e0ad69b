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
  pc.SetScratchFile("");
  pc.exitProc = c.saved;
}

void Check(Conversion& c, int code, std::string_view where) {
  if (code != 0) c.pc->RunError(code, where);
}

// Creates the spare file beside README!.EXE under the first name that no file
// (nor link) has: README!.$00, README!.$01 and on.
void CreateSpare(Conversion& c) {
  pc::Pc& pc = *c.pc;
  std::string name;
  Check(c, pc.CreateSpare("README!.", c.out, name), "create output");
  c.temp = name;
  c.outOpen = true;
  pc.SetScratchFile(name);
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

// Copies `from` to the output up to its end, whatever its size and kind: a
// pipe or a file whose size the system does not report moves whole too.
void CopyToEnd(Conversion& c, uint16_t from, std::string_view readWhere) {
  pc::Pc& pc = *c.pc;
  const pc::Heap::Mark mark = pc.heap.TakeMark();
  auto* block = static_cast<uint8_t*>(pc.heap.Alloc(kBlockSize));
  if (block == nullptr) pc.RunError(203, "alloc");
  for (;;) {
    uint32_t got = 0, put = 0;
    Check(c, pc.Read(from, block, kBlockSize, got), readWhere);
    if (got == 0) break;
    Check(c, pc.Write(c.out, block, got, put), "write output");
    if (put != got) pc.RunError(pc::kDiskFull, "write output");
  }
  pc.heap.Release(mark);
}

// An earlier README!.EXE that the user may not write is not replaced. One that
// is running (a busy text file) may be: the rename leaves the running copy alone.
void CheckOutputWritable(Conversion& c) {
  pc::Pc& pc = *c.pc;
  uint16_t h = 0;
  const int e = pc.Open(kOutputName, pc::kReadWrite, h);
  if (e == pc::kOk) pc.Close(h);
  if (e != pc::kOk && e != pc::kFileNotFound && e != pc::kSharingViolation) {
    c.pc->RunError(e, "check output");
  }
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

  // The text is opened first, so that no spare file is there to be taken for it.
  // Read-only: the text is only read, and a write-protected text converts too.
  Check(c, pc.Open(pc.args[0], pc::kReadOnly, c.text), "open text");
  c.textOpen = true;

  CreateSpare(c);
  CopyBlocks(c, c.image, imageSize, "read program");
  Check(c, pc.Close(c.image), "close program");
  c.imageOpen = false;

  CopyToEnd(c, c.text, "read text");
  Check(c, pc.Close(c.text), "close text");
  c.textOpen = false;
  c.outOpen = false;
  Check(c, pc.Close(c.out), "close output");

  Check(c, CopyExecuteBits(pc, pc.ownPath, c.temp), "mode output");
  CheckOutputWritable(c);
  Check(c, pc.Rename(c.temp, kOutputName), "rename output");
  c.temp.clear();
  pc.SetScratchFile("");
  pc.exitProc = c.saved;

  WriteLine(pc, "ok");
}

}  // namespace vlx

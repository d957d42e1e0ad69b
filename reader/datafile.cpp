#include <cstring>
#include <new>
#include <string>

#include "reader/messages.h"
#include "reader/reader.h"
#include "reader/text_input.h"
#include "toolkit/file_tests.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

// The largest offset that every record of the directory and its cache can hold.
constexpr uint32_t kDataFileMax = 0x7FFFFFFF;

[[noreturn]] void StopForSize(Reader& r) {
  ShowMessage(r,
              "Ekla text file " + ShownPath(r.data.DataFilePath) +
                  " is larger than 2 GB and cannot be read",
              true);
  r.pc.EndProgram(0);
}

}  // namespace

ArticleEntry* AppendArticle(Reader& r, const uint8_t* name, uint8_t length) {
  void* mem = r.pc.heap.Alloc(sizeof(ArticleEntry));
  if (!mem) StopForMemory(r);
  auto* e = new (mem) ArticleEntry();
  e->Name = r.pc.heap.AllocArray<uint8_t>(length + 1u);
  if (!e->Name) StopForMemory(r);
  e->Name[0] = length;
  std::memcpy(e->Name + 1, name, length);
  ArticleDirectory& dir = r.data.Directory;
  (dir.Last ? dir.Last->Next : dir.First) = e;
  dir.Last = e;
  return e;
}

ArticleEntry* FindArticle(Reader& r, std::string_view name) {
  for (ArticleEntry* e = r.data.Directory.First; e; e = e->Next)
    if (e->NameView() == name) return e;
  return nullptr;
}

std::vector<ArticleEntry*> AllArticles(Reader& r) {
  std::vector<ArticleEntry*> all;
  for (ArticleEntry* e = r.data.Directory.First; e; e = e->Next) all.push_back(e);
  return all;
}

void LocateDataFile(Reader& r) {
  DataFileState& d = r.data;
  d.DataFilePath =
      r.sw.CommandFileName.empty() ? d.ProgramDirectory + "EKLA.DAT" : r.sw.CommandFileName;
  for (;;) {
    pc::FindResult found;
    if (tk::FileExists(r.tk, d.DataFilePath, &found) && found.size != 0) {
      if (found.size > kDataFileMax) StopForSize(r);
      d.DataFileSize = found.size;
      d.DataFileTime = found.time;
      return;
    }
    ShowMessage(r, "Ekla text file " + ShownPath(d.DataFilePath) + " not found or empty", false);
    tk::WriteText(r.tk, "Filename with path of Ekla data? [ESC=DOS]: ");
    // The field starts on the next row, where a path has all its 75 bytes.
    if (r.pc.WhereX() != 1) tk::WriteText(r.tk, "\r\n");
    uint8_t escape = 1;  // Esc leaves at once
    d.DataFilePath = tk::EditLine(r.tk, "", 75, tk::InputKind::Printable, true, escape);
  }
}

void ScanDataFile(Reader& r) {
  DataFileState& d = r.data;
  pc::Pc& pc = r.pc;
  ShowMessage(r, "Reading Ekla data from " + ShownPath(d.DataFilePath), false);
  TextInput in;
  pc.Open(d.DataFilePath, pc::kReadOnly, in.handle, true);
  CheckIoStop(r);
  uint32_t size = 0;
  pc.FileSize(in.handle, size);
  CheckIoStop(r);
  if (size > kDataFileMax) StopForSize(r);  // replaced by a larger file since it was found
  pc.ReadAhead(in.handle);  // read through: the host may bring the pages in beside the scan
  std::string full;
  int err = 0;
  if (pc.ResolvePath(d.DataFilePath, full, err, false)) d.DataFilePath = full;
  ArticleDirectory& dir = d.Directory;
  uint8_t line[255];
  bool open = false;  // the last entry's length is not settled yet
  for (;;) {
    bool eof = TextEof(r, in);
    CheckIoStop(r);
    if (eof) break;
    TextSkipPlainLines(in);
    if (in.pos >= in.end) continue;
    const uint32_t pos = TextFilePosition(r, in);
    CheckIoStop(r);
    const int len = TextReadLine(r, in, line);
    CheckIoStop(r);
    auto* first = static_cast<uint8_t*>(std::memchr(line, 0xFE, len));
    if (!first) continue;
    const uint32_t p = static_cast<uint32_t>(first - line) + 1;
    // The first marker line after an article ends it, a lone marker included;
    // a later header must not stretch it over the unreachable bytes between.
    if (open) dir.Last->Length = pos + p - 1 - dir.Last->Start;
    open = false;
    auto* second = static_cast<uint8_t*>(std::memchr(first + 1, 0xFE, len - p));
    if (!second) continue;  // a lone marker ends the article before it, starts none
    const uint32_t q = static_cast<uint32_t>(second - line) + 1;
    ArticleEntry* e = AppendArticle(r, first + 1, static_cast<uint8_t>(q - p - 1));
    e->Start = pos + q;
    open = true;
  }
  const uint32_t pos = TextFilePosition(r, in);
  if (open) dir.Last->Length = pos - dir.Last->Start;
  pc.Close(in.handle);
  CheckIoStop(r);
}

bool OpenDataFile(Reader& r, const ArticleEntry& entry, uint32_t& toRead) {
  DataFileState& d = r.data;
  pc::Pc& pc = r.pc;
  uint16_t h = 0;
  pc.Open(d.DataFilePath, pc::kReadOnly, h, true);
  CheckIoContinue(r);
  if (r.LastErrorCode != 0) {
    tk::WriteText(r.tk, "\r\nInsert disk with file " + ShownPath(d.DataFilePath) + ", please!");
    WaitForContinue(r);
    tk::WriteText(r.tk, "\r\n");
    return false;
  }
  d.DataHandle = h;  // closed by the exit handler if the load is cut short
  toRead = entry.Length;
  uint32_t at = 0;
  pc.Seek(h, entry.Start, pc::SeekFrom::kStart, at);
  CheckIoStop(r);
  return true;
}

}  // namespace korvu

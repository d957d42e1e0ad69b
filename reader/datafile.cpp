#include <cstring>
#include <new>
#include <string>

#include "reader/messages.h"
#include "reader/reader.h"
#include "toolkit/lineedit/edit_line.h"
#include "toolkit/file_tests.h"
#include "toolkit/output.h"

namespace korvu {

void StopForSize(Reader& r) {
  ShowMessage(r,
              "Ekla text file " + ShownPath(r.data.DataFilePath) +
                  " is larger than 2 GB and cannot be read",
              true);
  r.pc.EndProgram(0);
}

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

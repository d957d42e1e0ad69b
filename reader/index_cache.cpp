// KORVU.IDX: the article directory with the data file's path, size and time
// stamp, so that a start on an unchanged magazine need not scan it. Every
// failure of the cache is silent: a bad cache is rebuilt, one that cannot be
// written is not written.
#include "reader/index_cache.h"

#include <cstring>
#include <string>

#include "reader/messages.h"
#include "reader/reader.h"
#include "toolkit/file_tests.h"

namespace korvu {

namespace {

// Start, Length, the name's length byte, the more byte.
constexpr uint32_t kRecordFixed = 10;
// The path's length byte, size, time stamp and checksum.
constexpr uint32_t kTrailerFixed = 13;
constexpr uint32_t kImageSize = kFileBufferSize;

uint32_t Get32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string CacheName(const Reader& r) {
  return r.data.ProgramDirectory + std::string(kIndexFileName);
}

// A stored path is used to find and open a file: it must name one file
// exactly, so wildcards and NUL bytes are not taken.
bool PlainPath(std::string_view path) {
  return !path.empty() && path.find_first_of(std::string_view("*?\0", 3)) == std::string_view::npos;
}

// The data file this run would read when one was named on the command line.
bool IsNamedFile(Reader& r, const std::string& path) {
  const std::string& named = r.sw.CommandFileName;
  if (named.empty()) return true;
  std::string full;
  int err = 0;
  const bool ok = r.pc.ResolvePath(named, full, err, false);
  return ok && full == path;
}

// The file's bytes into the image; false when it cannot be had whole.
bool LoadImage(Reader& r, const std::string& name, uint32_t size) {
  pc::Pc& pc = r.pc;
  uint16_t h = 0;
  if (pc.Open(name, pc::kReadOnly, h) != 0) {
    pc.IoResult();
    return false;
  }
  ShowMessage(r, "Reading index " + ShownPath(name), false);
  uint32_t got = 0;
  const int err = pc.Read(h, r.data.FileBuffer, size, got);
  pc.Close(h);
  pc.IoResult();
  return err == 0 && got == size;
}

// The article records from the start of the image; q is left on the trailer.
bool ReadRecords(Reader& r, uint32_t s, uint32_t& q) {
  const uint8_t* img = r.data.FileBuffer;
  bool found = false;
  uint8_t more = 0;
  q = 0;
  do {
    if (q + kRecordFixed - 1 > s) return false;
    const uint8_t length = img[q + 8];
    if (q + kRecordFixed + length > s) return false;
    ArticleEntry* e = AppendArticle(r, img + q + 9, length);
    e->Start = Get32(img + q);
    e->Length = Get32(img + q + 4);
    if (e->NameView() == "index") found = true;
    q += kRecordFixed + length;
    more = img[q - 1];
  } while (q + 20 < s && more != 0);
  return more == 0 && q + 1 < s && found;
}

bool StoreRecords(Reader& r, uint32_t& q) {
  uint8_t* img = r.data.FileBuffer;
  bool found = false;
  uint8_t more = 0;
  q = 0;
  for (const ArticleEntry* e = r.data.Directory.First; e; e = e->Next) {
    const std::string_view name = e->NameView();
    Put32(img + q, e->Start);
    Put32(img + q + 4, e->Length);
    q += 8;
    if (q + name.size() + 5 >= kImageSize) return false;
    img[q] = static_cast<uint8_t>(name.size());
    std::memcpy(img + q + 1, name.data(), name.size());
    if (name == "index") found = true;
    q += static_cast<uint32_t>(name.size()) + 2;
    more = e->Next ? 1 : 0;
    img[q - 1] = more;
    if (!more || q + 22 >= kImageSize) break;
  }
  // A last record still followed by others means the image was full.
  return found && more == 0;
}

void SaveImage(Reader& r, const std::string& name, uint32_t n) {
  pc::Pc& pc = r.pc;
  pc.Delete(name);
  pc.IoResult();
  // Made new: never through a link, never over a file of any letter case
  // that the delete did not remove (or that appeared since).
  uint16_t h = 0;
  if (pc.CreateNew(name, h) != 0) {
    pc.IoResult();
    return;
  }
  uint32_t put = 0;
  const int err = pc.Write(h, r.data.FileBuffer, n, put);
  pc.IoResult();
  const bool closed = pc.Close(h) == 0;
  pc.IoResult();
  // No partial cache stays behind.
  if (err != 0 || put != n || !closed) pc.Delete(name);
  pc.IoResult();
}

}  // namespace

bool ReadIndexFile(Reader& r) {
  const std::string name = CacheName(r);
  if (name.size() > kPathMax) return false;
  pc::FindResult found;
  if (!tk::FileExists(r.tk, name, &found)) return false;
  const uint32_t s = found.size;
  if (s == 0 || s > kIndexImageMax) return false;
  if (!LoadImage(r, name, s)) return false;
  uint32_t q = 0;
  if (!ReadRecords(r, s, q)) return false;
  const uint8_t* img = r.data.FileBuffer;
  const uint32_t pathLength = img[q];
  if (q + pathLength + kTrailerFixed != s) return false;
  const std::string path(reinterpret_cast<const char*>(img + q + 1), pathLength);
  q += pathLength + 1;
  const uint32_t size = Get32(img + q), time = Get32(img + q + 4), sum = Get32(img + q + 8);
  if (!PlainPath(path) || !IsNamedFile(r, path)) return false;
  pc::FindResult data;
  if (!tk::FileExists(r.tk, path, &data) || data.size != size || data.time != time) return false;
  if (IndexChecksum(img, q + 8) != sum) return false;
  r.data.DataFilePath = path;
  r.data.DataFileSize = size;
  r.data.DataFileTime = time;
  return true;
}

void WriteIndexFile(Reader& r) {
  DataFileState& d = r.data;
  if (!d.Directory.First) {
    ShowMessage(r,
                "Incorrect file format of " + ShownPath(d.DataFilePath) + ". No crosslinks found.",
                true);
    r.pc.EndProgram(0);
  }
  const std::string name = CacheName(r);
  ShowMessage(r, "Creating index " + ShownPath(name), false);
  if (name.size() > kPathMax) return;
  uint32_t q = 0;
  if (!StoreRecords(r, q)) return;
  // Only a full path names the data file from wherever the reader starts
  // next, and the record holds a path of 255 bytes at most, never cut.
  const std::string& path = d.DataFilePath;
  if (path.size() > kIndexPathMax || path.empty() || path[0] != '/' || !PlainPath(path)) return;
  if (q + path.size() + kTrailerFixed + 1 >= kImageSize) return;
  uint8_t* img = d.FileBuffer;
  img[q] = static_cast<uint8_t>(path.size());
  std::memcpy(img + q + 1, path.data(), path.size());
  q += static_cast<uint32_t>(path.size()) + 1;
  Put32(img + q, d.DataFileSize);
  Put32(img + q + 4, d.DataFileTime);
  q += 8;
  Put32(img + q, IndexChecksum(img, q));
  SaveImage(r, name, q + 4);
}

}  // namespace korvu

// The article directory of the data file and the file buffer it is read with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvu {

struct Reader;

// Name is a length-prefixed string in its own heap allocation of exactly
// length + 1 bytes.
struct ArticleEntry {
  uint8_t* Name = nullptr;
  uint32_t Start = 0;
  uint32_t Length = 0;
  ArticleEntry* Next = nullptr;
  std::string_view NameView() const {
    return Name ? std::string_view(reinterpret_cast<const char*>(Name + 1), Name[0])
                : std::string_view();
  }
};

struct ArticleDirectory {
  ArticleEntry* First = nullptr;
  ArticleEntry* Last = nullptr;
};

inline constexpr uint32_t kFileBufferSize = 40960;
// The host's own limit for a path. Paths are held whole up to it and never
// cut, so that a path always names the file the user meant.
inline constexpr size_t kPathMax = 4095;

struct DataFileState {
  ArticleDirectory Directory;
  std::string DataFilePath;       // whole, however long
  std::string ProgramDirectory;   // whole, however long
  uint8_t* FileBuffer = nullptr;  // kFileBufferSize bytes
  int DataHandle = -1;            // open data file, -1 when closed
  // Size and DOS time stamp of the data file as LocateDataFile found it.
  uint32_t DataFileSize = 0, DataFileTime = 0;
};

ArticleEntry* FindArticle(Reader& r, std::string_view name);
// Every article, in the order of the data file.
std::vector<ArticleEntry*> AllArticles(Reader& r);
// A new entry of that name at the end of the directory; out of memory ends
// the program.
ArticleEntry* AppendArticle(Reader& r, const uint8_t* name, uint8_t length);
// Leaves an existing, non-empty file in DataFilePath or ends the program.
void LocateDataFile(Reader& r);
// Builds the directory from DataFilePath and expands that path.
void ScanDataFile(Reader& r);
// Opens the data file at the entry's text; false (after asking for the disk)
// when it cannot be opened, and the caller tries again.
bool OpenDataFile(Reader& r, const ArticleEntry& entry, uint32_t& toRead);

}  // namespace korvu

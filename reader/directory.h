// The article directory of the data file and the file buffer it is read with.
#pragma once

#include <cstdint>
#include <string>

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

struct DataFileState {
  ArticleDirectory Directory;
  std::string DataFilePath;       // at most 80 characters
  std::string ProgramDirectory;   // at most 80 characters
  uint8_t* FileBuffer = nullptr;  // kFileBufferSize bytes
  int DataHandle = -1;            // open data file, -1 when closed
};

ArticleEntry* FindArticle(Reader& r, std::string_view name);

}  // namespace korvu

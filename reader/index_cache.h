// The copy of the article directory kept in KORVU.IDX beside the program.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvu {

struct Reader;

inline constexpr std::string_view kIndexFileName = "KORVU.IDX";
// A valid cache has 1 to 40,959 bytes.
inline constexpr uint32_t kIndexImageMax = 40959;
// The length byte of the stored data file path.
inline constexpr size_t kIndexPathMax = 255;

// True when the directory and DataFilePath now come from the cache.
bool ReadIndexFile(Reader& r);
// Writes the cache after a scan; ends the program when the scan found no article.
void WriteIndexFile(Reader& r);
// Over the first n bytes of an image: the table sum in the high 16 bits, the
// word sum in the low 16 bits.
uint32_t IndexChecksum(const uint8_t* image, uint32_t n);

}  // namespace korvu

// The copy of the article directory kept in KORVU.IDX beside the program.
#pragma once

namespace korvu {

struct Reader;

// True when the directory and DataFilePath now come from the cache.
bool ReadIndexFile(Reader& r);
// Writes the cache after a scan; ends the program when the scan found no article.
void WriteIndexFile(Reader& r);

}  // namespace korvu

#include "reader/index_cache.h"

#include "reader/messages.h"
#include "reader/reader.h"

namespace korvu {

// No cache is kept yet: every start scans the data file.
bool ReadIndexFile(Reader&) {
  return false;
}

void WriteIndexFile(Reader& r) {
  if (!r.data.Directory.First) {
    ShowMessage(r, "Incorrect file format of " + r.data.DataFilePath + ". No crosslinks found.",
                true);
    r.pc.EndProgram(0);
  }
}

}  // namespace korvu

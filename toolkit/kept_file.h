// Files the user keeps between runs in the SKESP folder (the history, the
// trail): read only when they are regular files, and replaced only whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/platform/pc.h"

namespace tk {

// The whole file, when it is a regular file of at most max bytes that opens,
// reads and closes without error. A FIFO or a device is never waited on.
bool ReadKeptFile(pc::Pc& pc, const std::string& path, size_t max, std::vector<uint8_t>& bytes);

// Replaces the file with exactly these bytes. A failed or short write leaves
// the earlier file and no spare; a link stays a link and the file keeps its
// mode; a file that is no regular file or that the user may not write is left
// as it is. True when the new file took its place.
bool WriteKeptFile(pc::Pc& pc, const std::string& path, const uint8_t* data, size_t size);

}  // namespace tk

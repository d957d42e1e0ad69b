// The image is the program's executable file as it was built; README!.EXE
// carries the text right behind it. Its size is read from the executable's own
// headers, so it stays true for any build flags and after stripping.
#pragma once

#include <cstdint>

#include "toolkit/platform/pc.h"

namespace vlx {

// DOS "invalid format": the file is not an executable whose extent we can read.
inline constexpr int kInvalidFormat = 11;

// The number of bytes the executable's headers, tables and sections cover.
// Returns 0, the DOS code of a failed file step, or kInvalidFormat (also when
// the file is shorter than its headers claim).
int ReadImageSize(pc::Pc& pc, uint16_t handle, uint32_t& size);

}  // namespace vlx

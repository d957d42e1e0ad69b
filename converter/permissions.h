// File modes have no DOS counterpart, so this one step reaches the host directly.
#pragma once

#include <string_view>

#include "toolkit/platform/pc.h"

namespace vlx {

// Gives `to` the execute permission that `from` has, where `to` is readable.
// Returns 0 or a DOS code.
int CopyExecuteBits(pc::Pc& pc, std::string_view from, std::string_view to);

}  // namespace vlx

// Whether a file exists, as the reader asks before it opens one.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

// True when a file that is not a directory matches name (wildcards allowed);
// found, when given, receives its find result (name, attribute, time, size).
bool FileExists(Toolkit& t, std::string_view name, pc::FindResult* found = nullptr);

}  // namespace tk

// Whether a file or a folder exists, as the reader and the history ask before
// they open one.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

// True when a file that is not a directory matches name (wildcards allowed);
// found, when given, receives its find result (name, attribute, time, size).
bool FileExists(Toolkit& t, std::string_view name, pc::FindResult* found = nullptr);

// True when path names a folder (the root too); one trailing '/' is allowed.
bool DirectoryExists(Toolkit& t, std::string_view path);

}  // namespace tk

// The toolkit's start for the reader: its settings, key source and exit step.
#pragma once

#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

void ToolkitInit(Toolkit& t, std::string_view delimiters, bool createDefault, LeaveProgramFn leave,
                 KeySourceFn keySource);

}  // namespace tk

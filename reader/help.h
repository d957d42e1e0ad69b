// The help screen with the switch table.
#pragma once

namespace korvu {

struct Reader;

void ShowHelp(Reader& r);

}  // namespace korvu

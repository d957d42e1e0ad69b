// The help screen: who wrote the reader and on what terms, then its syntax
// and the table of switches with their state in this run.
#pragma once

namespace korvu {

struct Reader;

// Both pages, each ended by the continue prompt; Esc there ends the program.
void ShowHelp(Reader& r);

}  // namespace korvu

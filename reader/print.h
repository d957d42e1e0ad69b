// Printing the open article or the screen.
#pragma once

namespace korvu {

struct Reader;

// Returns with rows 2 to 24 cleared, the pointer window the whole screen and
// RepaintNeeded set; may set LeaveArticle.
void PrintDialog(Reader& r);

}  // namespace korvu

// Searching the open article and going to a line by its number.
#pragma once

#include <cstdint>

namespace korvu {

struct Reader;

// The prompt takes 62 bytes; the text kept is cut to 63.
inline constexpr int kSearchPromptMax = 62;
inline constexpr int kSearchTextMax = 63;

// Prompts for a text (or repeats the last one while RepeatSearch is set) and
// moves the view to its next occurrence; sets RepaintNeeded.
void FindDialog(Reader& r);
// Looks for SearchText in lines first..last, each from its first byte; on a
// hit the line becomes TopLine and the hit's column LeftColumn.
bool FindInLines(Reader& r, int32_t first, int32_t last);
// Prompts for a line number and makes it the top line; sets RepaintNeeded.
void GoToLine(Reader& r);

}  // namespace korvu

// Searching the open article and going to a line by its number.
#pragma once

namespace korvu {

struct Reader;

// Prompts for a text (or repeats the last one while RepeatSearch is set) and
// moves the view to its next occurrence; sets RepaintNeeded.
void FindDialog(Reader& r);
// Prompts for a line number and makes it the top line; sets RepaintNeeded.
void GoToLine(Reader& r);

}  // namespace korvu

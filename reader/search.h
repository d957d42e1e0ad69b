// Searching the open article and going to a line by its number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/lineedit/edit_line.h"

namespace korvu {

struct Reader;

// The prompt takes 62 bytes; the text kept is cut to 63.
inline constexpr int kSearchPromptMax = 62;
inline constexpr int kSearchTextMax = 63;

// Prompts for a text (or repeats the last one while RepeatSearch is set) and
// moves the view to its next occurrence; sets RepaintNeeded.
void FindDialog(Reader& r);
// The help line under both search prompts.
inline constexpr std::string_view kFindHelp =
    "[Delete character to the left: Backspace (\x1b) cancel: ^J, accept: <CR>]";
static_assert(kFindHelp.size() == 70);
// "String ... not found" on row 3, blinking in the alert colour, for two seconds.
void ReportNotFound(Reader& r, std::string_view text);
// Any such message, as "not found" is shown.
void ReportMissing(Reader& r, std::string_view message);
// The rows of a prompt in the look of the find prompt: rows 2 to 6 cleared,
// the prompt on row 3 and the help line under it, the cursor at column.
void ShowPrompt(Reader& r, std::string_view prompt, std::string_view help, int column);
// The line typed at that prompt, the cursor shown while it is edited.
std::string EditAtPrompt(Reader& r, uint8_t max, tk::InputKind kind, uint8_t& escape);
// Looks for SearchText in lines first..last, each from its first byte; on a
// hit the line becomes TopLine and the hit's column LeftColumn.
bool FindInLines(Reader& r, int32_t first, int32_t last);
// Prompts for a line number and makes it the top line; sets RepaintNeeded.
void GoToLine(Reader& r);

}  // namespace korvu

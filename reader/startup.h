// Start-up helpers that tests reach on their own.
#pragma once

#include <array>
#include <cstdint>

namespace korvu {

struct Reader;

// Blanks the row above the saved cursor when it holds an ECHO command, and
// moves the saved cursor up to it.
void RemoveEchoLine(std::array<uint8_t, 4000>& screen, int& cursorColumn, int& cursorRow);
// The text mode to set for the mode found at start, or 0 for none.
uint16_t TextModeFor(uint16_t startMode, bool monochrome);

}  // namespace korvu

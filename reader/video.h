// Adapting the reader to the display adapter: blink state, the screen access
// test and reading a character of screen memory.
#pragma once

#include <cstdint>

namespace korvu {

struct Reader;

uint8_t DetectBlinkState(Reader& r);
void SetBlinkMode(Reader& r, uint8_t state);
uint8_t ScreenCharAt(Reader& r, int column, int row);
void ScreenAccessTest(Reader& r);

}  // namespace korvu

namespace korvu {
// The text mode in force, with 0x100 added for a 43- or 50-line variant.
uint16_t CurrentTextMode(Reader& r);
}  // namespace korvu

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

// Key and mouse input: the mouse as one more key (the click key 7 with
// MouseEvent filled in), the toolkit's key read and the reader's key read.
#pragma once

#include <cstdint>

#include "toolkit/toolkit.h"

namespace tk {

void ToolkitStart(Toolkit& t);
void DetectMouse(Toolkit& t);
void ShowMouse(Toolkit& t);
void HideMouse(Toolkit& t);
void MousePosition(Toolkit& t, int& column, int& row);
void MoveMouse(Toolkit& t, int column, int row);
void SetMouseWindow(Toolkit& t, int firstColumn, int lastColumn, int firstRow, int lastRow);
bool TakeMousePress(Toolkit& t);
// Takes the wheel's turn since the last take into MouseEvent.Wheel; false
// when the wheel has not moved.
bool TakeMouseWheel(Toolkit& t);
uint8_t NextKey(Toolkit& t);
uint8_t ReaderKey(Toolkit& t);

}  // namespace tk

// What the main loop shows of the open article.
#pragma once

#include <cstdint>

namespace korvu {

struct Reader;

struct ViewState {
  int32_t TopLine = 1;
  uint8_t LeftColumn = 1;
  bool MarkupOn = true;
  bool LinkHighlight = true;
  bool WholeLines = true;
  bool RepaintNeeded = true;
  uint8_t LeaveArticle = 0;  // also the EscapeFlag of the go-to-line prompt
  uint8_t PointerColumn = 31;
  uint8_t PointerRow = 1;
};

void ShowArticle(Reader& r);
void MainLoop(Reader& r);

}  // namespace korvu

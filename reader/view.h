// What the main loop shows of the open article, and the screen it draws it on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvu {

struct Reader;

inline constexpr int kFirstTextRow = 2;
inline constexpr int kLastTextRow = 24;
inline constexpr int kHelpRow = 25;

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
  bool RepeatSearch = false;  // set around the find dialog for ^R only
  std::string SearchText;     // kept for the whole run, so ^R can repeat it
  // The two numbers of the status line as last computed.
  std::string TopLineText = "1";
  std::string LeftColumnText = "1";
  // Cells written with text by the last direct plain paint, per text row.
  std::array<uint8_t, 23> PaintedWidth{};
};

// The main loop.
void ShowArticle(Reader& r);
void MainLoop(Reader& r);
// Turns the click key 7 into the key of the field clicked (0 or 17 with the
// rest of the key in PendingKeys); leaves 7 where nothing was hit.
void TranslateClick(Reader& r, uint16_t& key);

// The screen frame and the status line.
void DrawArticleFrame(Reader& r);
void DrawStatusLine(Reader& r, int row);
void DrawMarkupHint(Reader& r);
void PutStatusNumbers(Reader& r);
void BlankClockField(Reader& r);
// The clock's display on or off: each call turns it the other way.
void ToggleClock(Reader& r);
void ComputeStatusTexts(Reader& r);

// Painting the text rows.
uint8_t* ScreenMemory(Reader& r);  // the screen address of start-up
void PaintPage(Reader& r);
int PaintPlainRow(Reader& r, int32_t line, int row);
void BlankRowTail(Reader& r, int row, int width, int oldWidth);
void RepaintUnhighlighted(Reader& r);
// Clears rows first to last; the cursor is left at column 1 of the last.
void ClearRows(Reader& r, int first, int last);

}  // namespace korvu

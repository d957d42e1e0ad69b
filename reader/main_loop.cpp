// The main loop: paint when asked, read one key (or click), run its command,
// and leave the article when a command said so.
#include <algorithm>

#include "reader/go_to_article.h"
#include "reader/print.h"
#include "reader/reader.h"
#include "reader/search.h"
#include "reader/video.h"
#include "toolkit/input.h"
#include "toolkit/output.h"

namespace korvu {

namespace {

// Key codes of the main loop: a character, or 255 + the scan code.
enum Key : uint16_t {
  kCtrlA = 1,
  kCtrlF = 6,
  kClick = 7,
  kTab = 9,
  kCtrlL = 12,
  kEnter = 13,
  kCtrlP = 16,
  kCtrlQ = 17,
  kCtrlR = 18,
  kEsc = 27,
  kShiftTab = 255 + 0x0F,
  kAltD = 255 + 0x20,
  kHome = 255 + 0x47,
  kUp = 255 + 0x48,
  kPgUp = 255 + 0x49,
  kLeft = 255 + 0x4B,
  kRight = 255 + 0x4D,
  kEnd = 255 + 0x4F,
  kDown = 255 + 0x50,
  kPgDn = 255 + 0x51,
  kCtrlLeft = 255 + 0x73,
  kCtrlRight = 255 + 0x74,
};

constexpr int kPageStep = 22;

uint16_t ReadCommandKey(Reader& r) {
  tk::Toolkit& t = r.tk;
  ViewState& v = r.view;
  uint16_t key;
  if (t.settings.MousePresent) {
    t.ClockGuard = true;
    t.settings.ClicksAsKeys = true;
    t.WheelAsKeys = true;
    tk::MoveMouse(t, v.PointerColumn, v.PointerRow);
    tk::ShowMouse(t);
    key = tk::ReaderKey(t);
    tk::HideMouse(t);
    int column = 0, row = 0;
    tk::MousePosition(t, column, row);
    v.PointerColumn = static_cast<uint8_t>(column);
    v.PointerRow = static_cast<uint8_t>(row);
    t.settings.ClicksAsKeys = false;
    t.WheelAsKeys = false;
    t.ClockGuard = false;
    if (key == kClick) TranslateClick(r, key);
  } else {
    key = tk::ReaderKey(t);
  }
  if (key == 0) key = 255 + tk::ReaderKey(t);
  if (key == kEnter) FollowSelectedLink(r, key);
  return key;
}

// Sets a view value and asks for a repaint when it changed.
template <class T>
void Change(Reader& r, T& field, T value) {
  if (field == value) return;
  field = value;
  r.view.RepaintNeeded = true;
}

void LeaveByEsc(Reader& r) {
  r.view.LeaveArticle = 1;
  ToggleClock(r);
}

// ^Q F: the find prompt with the clock off and its field blank.
void FindCommand(Reader& r) {
  ToggleClock(r);
  BlankClockField(r);
  FindDialog(r);
  if (!r.view.LeaveArticle) ToggleClock(r);
  if (r.tk.settings.MousePresent) tk::SetMouseWindow(r.tk, 1, pc::kColumns, 1, pc::kRows);
  ClearRows(r, 3, 3);
}

void QuickPrefix(Reader& r) {
  if (r.view.LinkHighlight) {
    RepaintUnhighlighted(r);
    SetBlinkMode(r, 1);
  }
  for (;;) {
    uint8_t k = tk::ReaderKey(r.tk);
    if (k == 0) {
      tk::ReaderKey(r.tk);  // an extended key is no second key of ^Q
    }
    switch (k) {
      case kCtrlF:
      case 'F':
      case 'f':
        FindCommand(r);
        return;
      case kTab:
      case 'I':
      case 'i':
        GoToLine(r);
        return;
      case kCtrlA:
      case 'A':
      case 'a':
        FindAllCommand(r);
        return;
      case kCtrlL:
      case 'L':
      case 'l':
        GoToArticle(r);
        return;
      case kEsc:
        LeaveByEsc(r);
        return;
      case kCtrlQ:
      case 'Q':
      case 'q':
        continue;
      default:
        return;
    }
  }
}

void RepeatSearch(Reader& r) {
  if (r.view.LinkHighlight) {
    SetBlinkMode(r, 1);
    RepaintUnhighlighted(r);
  }
  r.view.RepeatSearch = true;
  FindDialog(r);
  ClearRows(r, 3, 3);
  r.view.RepeatSearch = false;
}

void ToggleMarkup(Reader& r) {
  ViewState& v = r.view;
  v.MarkupOn = !v.MarkupOn;
  v.WholeLines = v.MarkupOn;
  DrawStatusLine(r, 1);
  DrawMarkupHint(r);
  ClearRowLinks(r);
  v.LeftColumn = 1;
  v.RepaintNeeded = true;
}

// Ctrl+Right: the window moves to the last visible column of the top line.
void ToLineEnd(Reader& r) {
  ViewState& v = r.view;
  v.WholeLines = true;
  std::string s = LineText(r, v.TopLine, true);
  if (v.MarkupOn) {
    uint16_t columns = 0;
    RenderLine(r, s, false, 1, columns);
  } else {
    v.WholeLines = false;
  }
  Change(r, v.LeftColumn, static_cast<uint8_t>(s.empty() ? 1 : s.size()));
}

void RunCommand(Reader& r, uint16_t key);

// The wheel scrolls as three Up or Down keys per notch would.
void ScrollByWheel(Reader& r, int notches) {
  const uint16_t key = notches < 0 ? kUp : kDown;
  for (int i = 0; i < 3 * (notches < 0 ? -notches : notches); ++i) RunCommand(r, key);
}

void RunCommand(Reader& r, uint16_t key) {
  ViewState& v = r.view;
  const int32_t count = LineCount(r);
  switch (key) {
    case kDown:
      if (v.TopLine < count) Change(r, v.TopLine, v.TopLine + 1);
      break;
    case kUp:
      if (v.TopLine > 1) Change(r, v.TopLine, v.TopLine - 1);
      break;
    case kPgDn:
      if (v.TopLine + kPageStep < count) Change(r, v.TopLine, v.TopLine + kPageStep);
      break;
    case kPgUp:
      if (v.TopLine > 1) Change(r, v.TopLine, v.TopLine > kPageStep ? v.TopLine - kPageStep : 1);
      break;
    case kHome:
      Change(r, v.TopLine, 1);
      Change(r, v.LeftColumn, uint8_t{1});
      break;
    case kEnd:
      if (v.TopLine == count - kPageStep && v.LeftColumn == 1) break;
      v.TopLine = count > kPageStep ? count - kPageStep : 1;
      v.LeftColumn = 1;
      v.RepaintNeeded = true;
      break;
    case kRight:
      Change(r, v.LeftColumn, static_cast<uint8_t>(v.LeftColumn < 251 ? v.LeftColumn + 5 : 255));
      break;
    case kLeft:
      Change(r, v.LeftColumn, static_cast<uint8_t>(v.LeftColumn > 5 ? v.LeftColumn - 5 : 1));
      break;
    case kCtrlRight:
      ToLineEnd(r);
      break;
    case kCtrlLeft:
      Change(r, v.LeftColumn, uint8_t{1});
      break;
    case kCtrlP:
      PrintDialog(r);
      break;
    case kAltD:
      ToggleClock(r);
      r.pc.ClrScr();
      r.pc.EndProgram(0);
    case kCtrlA:
      if (v.MarkupOn) {
        v.LinkHighlight = !v.LinkHighlight;
        v.RepaintNeeded = true;
      }
      break;
    case kCtrlF:
      ToggleMarkup(r);
      break;
    case kCtrlQ:
      QuickPrefix(r);
      break;
    case kCtrlR:
      RepeatSearch(r);
      break;
    case kEsc:
      LeaveByEsc(r);
      break;
    case kClick:
      if (r.tk.MouseEvent.Wheel) ScrollByWheel(r, r.tk.MouseEvent.Wheel);
      break;
    case kTab:
    case kShiftTab:
      SelectNextLink(r, key == kShiftTab);
      break;
    default:
      break;  // keys without a command, the unmapped click among them
  }
}

void LeaveStep(Reader& r) {
  VisitState& visits = r.visits;
  if (visits.VisitDepth > 0) --visits.VisitDepth;
  visits.ShownLevel = 0;
  tk::SetCursorShape(r.tk, r.tk.settings.NormalCursor);
  if (visits.VisitDepth == 0) {
    r.pc.ClrScr();
    r.pc.EndProgram(0);
  }
  // The article's lines and its page of links go back to the heap together.
  r.pc.heap.Release(r.start.ArticleMark);
  ForgetRowLinks(r);
  r.LastErrorCode = 0;
  r.pc.ClrScr();
}

}  // namespace

void ShowArticle(Reader& r) {
  ViewState& v = r.view;
  const VisitRecord& saved = r.visits.VisitStack[r.visits.VisitDepth].View;
  // A level entered at a line beyond the article's end (one that got shorter
  // since) shows its last page, as End would.
  const int32_t count = LineCount(r);
  v.TopLine = saved.TopLine <= count ? std::max(saved.TopLine, 1) : std::max(count - kPageStep, 1);
  v.LeftColumn = saved.LeftColumn;
  v.PointerColumn = saved.PointerColumn;
  v.PointerRow = saved.PointerRow;
  if (r.tk.settings.MousePresent) tk::MoveMouse(r.tk, v.PointerColumn, v.PointerRow);
  v.RepaintNeeded = true;
  v.LeaveArticle = 0;
  r.visits.ShownLevel = r.visits.VisitDepth;
  DrawArticleFrame(r);
}

void MainLoop(Reader& r) {
  ViewState& v = r.view;
  for (;;) {
    if (v.RepaintNeeded) PaintPage(r);
    RunCommand(r, ReadCommandKey(r));
    // A new paint or another article has other links.
    if (v.RepaintNeeded || v.LeaveArticle) ForgetLinkSelection(r);
    if (v.LeaveArticle) break;
  }
  LeaveStep(r);
}

}  // namespace korvu

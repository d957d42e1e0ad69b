// Crosslinks chosen by keyboard: Tab and Shift+Tab move a selection over the
// links the last paint recorded, Enter follows the selected one.
#pragma once

#include <array>
#include <cstdint>

namespace korvu {

struct Reader;

struct LinkSelection {
  int Row = 0;                          // screen row of the selected link, 0 for none
  int Index = 0;                        // its place in that row's list of links
  int First = 0, Last = 0;              // the columns marked on screen
  std::array<uint8_t, 80> SavedAttr{};  // their attributes before the mark
};

// Tab (forwards) and Shift+Tab: the next or previous link of the screen, row
// by row and left to right, wrapping; nothing on a screen without links.
void SelectNextLink(Reader& r, bool backwards);
// Enter: the selected link is followed as a click on its first cell follows it.
void FollowSelectedLink(Reader& r, uint16_t& key);
// The page is painted again or left: the selection goes without unmarking.
void ForgetLinkSelection(Reader& r);

// A cell's attribute with foreground and background swapped, never the same.
uint8_t SelectedAttr(uint8_t attr);

}  // namespace korvu

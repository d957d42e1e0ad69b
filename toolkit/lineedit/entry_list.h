// The full-screen list of numbered entries: one look and one set of keys for
// every list the programs offer (the history lines, the hits of a search).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/toolkit.h"

namespace tk {

struct EntryList {
  // The entries there are now; Work may add more.
  int Count = 0;
  // The code page 437 text of entry i (from 1); the list cuts it to the row.
  std::function<std::string(int)> Text;
  // The end of the title, after "[<ESC>=": what Esc will do.
  std::string_view EscapeWord = "quit]";
  // Highlighted when the list opens; on return, the entry last highlighted.
  int Selected = 1;
  // Done while no key or click waits, until it answers false: it may raise
  // Count. Esc while work remains stops it and keeps the list open.
  std::function<bool()> Work;
  bool Stopped = false;  // Esc ended the work before it was done
};

// Clears the screen and shows the list from row 1 (title) over rows 2 to 23.
// true when an entry was taken (Enter, a click on it or on "<CR>"); false for
// Esc or the right button. The screen is left as the list drew it.
bool SelectEntry(Toolkit& t, EntryList& list);

}  // namespace tk

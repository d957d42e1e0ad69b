// History recall in the line editor: stepping through earlier lines of the
// field's kind, searching by the bytes left of the cursor, picking a line by
// its number, and the history keys themselves.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/lineedit/edit_state.h"

namespace tk {

// Number prompts may nest inside number prompts this deep; past it F9 beeps.
inline constexpr int kMaxEditDepth = 3;

// Whether entry i is offered to this field: its kind, it fits, and in kind
// Printable it holds none of the delimiters.
bool EntryOnOffer(const EditState& e, int i);
void SetAside(EditState& e);
bool PreviousEntry(EditState& e, std::string& s);
void NextEntry(EditState& e, std::string& s);
bool FindByPrefix(EditState& e, int limit, std::string& a);
void HistoryByNumber(EditState& e);

// Acts on a history key (by scan code); false when the scan code is none.
bool HistoryKey(EditState& e, uint8_t scanCode);

}  // namespace tk

// The full-screen list of the history lines on offer to a field, behind F7.
#pragma once

#include "toolkit/lineedit/edit_state.h"

namespace tk {

// Shows the list over the whole screen and puts the screen back; the picked
// line becomes the field's text, not yet accepted. Esc with the escape flag
// at 0 sets it, so that the field's call ends with an empty result.
void HistoryMenu(EditState& e);

}  // namespace tk

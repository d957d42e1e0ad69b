// How PC attributes look on terminals that have fewer means than the PC: one
// table, one row per class of terminal, so that cells the reader tells apart
// on the PC (a link and its text, the selected link and the others, the
// status fields and the article, blinking text) differ on every terminal.
#pragma once

#include <cstdint>

#include "toolkit/hosts/term_draw.h"

namespace pc::term {

// Classes of terminal by the colours they have.
enum class ColourClass { kNone, kEight, kSixteen, kMany };

// What the terminal can show, from its description.
struct TermTraits {
  ColourClass colours = ColourClass::kNone;
  bool blink = true;      // it can blink (with colours, where it has them)
  bool underline = true;  // it can underline (with colours, where it has them)
};

// A cell as it is sent: ANSI colour numbers (0-15; unused without colours)
// and the terminal's own effects.
struct TermLook {
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
  bool operator==(const TermLook&) const = default;
};

// The class of a terminal with this many colours and colour pairs (0 colours
// when it has none).
ColourClass ClassOf(int colours, int pairs);

// The traits of a terminal: its colours and pairs, whether it has the blink
// and underline capabilities, and its no-colour-video mask (ncv: the effects
// it cannot show together with colours).
TermTraits TraitsOf(int colours, int pairs, bool hasBlink, bool hasUnderline, int ncv);

// How a cell looks on a terminal with these traits.
TermLook MapLook(const CellLook& look, const TermTraits& traits);

}  // namespace pc::term

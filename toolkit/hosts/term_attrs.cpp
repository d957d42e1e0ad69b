#include "toolkit/hosts/term_attrs.h"

namespace pc::term {
namespace {

enum class Effect : uint8_t { kColour, kBold, kUnderline, kReverse, kBlink };

// What each part of a PC attribute becomes on a class of terminal. A part with
// two effects takes the first one the terminal can show.
struct ClassMapping {
  Effect brightFg;     // foreground 8-15
  Effect darkBg;       // background other than black (its low three bits)
  Effect brightBg[2];  // background 8-15: attribute bit 7 while blinking is off
  Effect blink[2];     // attribute bit 7 while blinking is on
};

// Indexed by ColourClass. Links are bit 7 as a bright background, so where the
// bright background colours are missing they are underlined, or blink where the
// terminal cannot underline (the Linux console, which sets the PC's bit 7 for
// blink). Without colours a background is reverse, so that the Tab selection
// (colours swapped) differs from a link (underlined).
using E = Effect;
constexpr ClassMapping kMappings[] = {
    {E::kBold, E::kReverse, {E::kUnderline, E::kBlink}, {E::kBlink, E::kUnderline}},  // none
    {E::kBold, E::kColour, {E::kUnderline, E::kBlink}, {E::kBlink, E::kUnderline}},   // 8
    {E::kColour, E::kColour, {E::kColour, E::kColour}, {E::kBlink, E::kUnderline}},   // 16
    {E::kColour, E::kColour, {E::kColour, E::kColour}, {E::kBlink, E::kUnderline}},   // 256
};

bool Shows(Effect e, const TermTraits& traits) {
  if (e == Effect::kUnderline) return traits.underline;
  if (e == Effect::kBlink) return traits.blink;
  return true;
}

Effect FirstShown(const Effect (&choice)[2], const TermTraits& traits) {
  return Shows(choice[0], traits) ? choice[0] : choice[1];
}

// Applies an effect other than colour; false when the effect is colour.
bool Apply(Effect e, const TermTraits& traits, TermLook& t) {
  if (!Shows(e, traits)) return true;
  switch (e) {
    case Effect::kBold:
      t.bold = true;
      return true;
    case Effect::kUnderline:
      t.underline = true;
      return true;
    case Effect::kReverse:
      t.reverse = true;
      return true;
    case Effect::kBlink:
      t.blink = true;
      return true;
    case Effect::kColour:
      break;
  }
  return false;
}

}  // namespace

ColourClass ClassOf(int colours, int pairs) {
  if (colours >= 256 && pairs >= 257) return ColourClass::kMany;
  // 256 pairs are enough for every combination of 16 colours.
  if (colours >= 16 && pairs >= 256) return ColourClass::kSixteen;
  if (colours >= 8 && pairs >= 64) return ColourClass::kEight;
  return ColourClass::kNone;
}

TermTraits TraitsOf(int colours, int pairs, bool hasBlink, bool hasUnderline, int ncv) {
  TermTraits t;
  t.colours = ClassOf(colours, pairs);
  const bool coloured = t.colours != ColourClass::kNone;
  // The ncv bits of underline (2) and blink (8).
  t.underline = hasUnderline && !(coloured && (ncv & 2) != 0);
  t.blink = hasBlink && !(coloured && (ncv & 8) != 0);
  return t;
}

TermLook MapLook(const CellLook& look, const TermTraits& traits) {
  const ClassMapping& m = kMappings[static_cast<int>(traits.colours)];
  TermLook t;
  if (traits.colours == ColourClass::kNone) {
    t.fg = 7;
    t.bg = 0;
  } else {
    t.fg = AnsiColour(look.fg & 7);
    t.bg = AnsiColour(look.bg & 7);
  }
  if ((look.fg & 8) != 0 && !Apply(m.brightFg, traits, t)) t.fg |= 8;
  if ((look.bg & 7) != 0) Apply(m.darkBg, traits, t);
  if ((look.bg & 8) != 0 && !Apply(FirstShown(m.brightBg, traits), traits, t)) t.bg |= 8;
  if (look.blink) Apply(FirstShown(m.blink, traits), traits, t);
  return t;
}

}  // namespace pc::term

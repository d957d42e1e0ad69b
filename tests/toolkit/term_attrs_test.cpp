// The attribute mapping per class of terminal: 256 and 16 colours as the PC
// shows them, and on every class the cells the reader tells apart differ.
#include "toolkit/hosts/term_attrs.h"

#include <gtest/gtest.h>

#include <string>

namespace pc::term {
namespace {

// Terminals as their descriptions give them: colours, pairs, blink, smul, ncv.
struct Terminal {
  const char* name;
  TermTraits traits;
};

const Terminal kTerminals[] = {
    {"xterm-256color", TraitsOf(256, 65536, true, true, 0)},
    {"rxvt 88 colours", TraitsOf(88, 7744, true, true, 0)},
    {"xterm-16color", TraitsOf(16, 256, true, true, 0)},
    {"xterm", TraitsOf(8, 64, true, true, 0)},
    {"linux", TraitsOf(8, 64, true, true, 18)},  // no underline with colours
    {"ansi", TraitsOf(8, 64, true, true, 3)},
    {"8 colours, no blink", TraitsOf(8, 64, false, true, 0)},
    {"vt100", TraitsOf(0, 0, true, true, 0)},
    {"no colours, no blink", TraitsOf(0, 0, false, true, 0)},
    {"no colours, no underline", TraitsOf(0, 0, true, false, 0)},
};

TEST(TermAttrs, ClassesByColoursAndPairs) {
  struct Case {
    int colours, pairs;
    ColourClass want;
  } cases[] = {
      {256, 65536, ColourClass::kMany},  {256, 32767, ColourClass::kMany},
      {256, 256, ColourClass::kSixteen}, {88, 7744, ColourClass::kSixteen},
      {16, 256, ColourClass::kSixteen},  {16, 64, ColourClass::kEight},
      {8, 64, ColourClass::kEight},      {8, 8, ColourClass::kNone},
      {0, 0, ColourClass::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassOf(c.colours, c.pairs), c.want) << c.colours;
}

TEST(TermAttrs, EffectsTheTerminalCannotShowWithColoursAreNotUsed) {
  EXPECT_FALSE(TraitsOf(8, 64, true, true, 18).underline);  // linux
  EXPECT_TRUE(TraitsOf(8, 64, true, true, 18).blink);
  EXPECT_FALSE(TraitsOf(8, 64, true, true, 8).blink);
  EXPECT_FALSE(TraitsOf(8, 64, true, false, 0).underline);
  // Without colours the ncv mask does not matter.
  EXPECT_TRUE(TraitsOf(0, 0, true, true, 18).underline);
}

// 256 and 16 colours: every attribute in both blink states as before, the
// PC's own colours and blink and nothing else.
TEST(TermAttrs, ManyAndSixteenColoursShowThePcColours) {
  for (const Terminal& t : kTerminals) {
    if (t.traits.colours != ColourClass::kMany && t.traits.colours != ColourClass::kSixteen) {
      continue;
    }
    for (int attr = 0; attr < 256; ++attr) {
      for (bool blinking : {true, false}) {
        const CellLook look = LookOf('x', static_cast<uint8_t>(attr), blinking);
        const TermLook want{AnsiColour(look.fg), AnsiColour(look.bg), false, false, false,
                            look.blink};
        EXPECT_EQ(MapLook(look, t.traits), want) << t.name << " attribute " << attr;
      }
    }
  }
}

// Attributes the reader puts side by side and relies on telling apart. Links
// carry bit 7 while blinking is off; the Tab selection swaps a link's colours
// (bit 7 as the brightness of the new foreground).
struct Pair {
  const char* what;
  uint8_t a, b;
  bool blinking;
};

const Pair kMustDiffer[] = {
    {"white text and its link", 0x0F, 0x8F, false},
    {"light cyan text and its link", 0x0B, 0x8B, false},
    {"grey text and its link", 0x07, 0x87, false},
    {"white on blue and its link", 0x1F, 0x9F, false},
    {"a white link and its selection", 0x8F, 0x78, false},
    {"a light cyan link and its selection", 0x8B, 0x38, false},
    {"a grey link and its selection", 0x87, 0x70, false},
    {"a link on blue and its selection", 0x9F, 0x79, false},
    {"the status line and the article", 0x30, 0x0B, false},
    {"the key help and white text", 0x30, 0x0F, false},
    {"the black-and-white status line and the article", 0x70, 0x0F, false},
    {"the clock and the key help", 0x40, 0x30, false},
    {"a blinking alert and yellow text", 0x8E, 0x0E, true},
    {"a blinking white alert and white text", 0x8F, 0x0F, true},
};

TEST(TermAttrs, CellsTheReaderTellsApartDifferOnEveryTerminal) {
  for (const Terminal& t : kTerminals) {
    for (const Pair& p : kMustDiffer) {
      // The clock against the key help is a matter of colour alone.
      if (p.a == 0x40 && t.traits.colours == ColourClass::kNone) continue;
      const TermLook a = MapLook(LookOf('x', p.a, p.blinking), t.traits);
      const TermLook b = MapLook(LookOf('x', p.b, p.blinking), t.traits);
      EXPECT_NE(a, b) << t.name << ": " << p.what;
    }
  }
}

TEST(TermAttrs, LinksAndTheSelectionPerClass) {
  struct Case {
    const char* terminal;
    TermTraits traits;
    uint8_t attr;
    TermLook want;
  } cases[] = {
      // Eight colours: the bright background is underline, bright text bold.
      {"xterm", TraitsOf(8, 64, true, true, 0), 0x8B, {6, 0, true, true, false, false}},
      {"xterm", TraitsOf(8, 64, true, true, 0), 0x38, {0, 6, true, false, false, false}},
      // A console that cannot underline in colour blinks instead.
      {"linux", TraitsOf(8, 64, true, true, 18), 0x8B, {6, 0, true, false, false, true}},
      // No colours: a background is reverse, a bright one underline.
      {"vt100", TraitsOf(0, 0, true, true, 0), 0x8F, {7, 0, true, true, false, false}},
      {"vt100", TraitsOf(0, 0, true, true, 0), 0x78, {7, 0, true, false, true, false}},
      {"vt100", TraitsOf(0, 0, true, true, 0), 0x30, {7, 0, false, false, true, false}},
      {"vt100", TraitsOf(0, 0, true, true, 0), 0x9F, {7, 0, true, true, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapLook(LookOf('x', c.attr, false), c.traits), c.want)
        << c.terminal << " attribute " << int(c.attr);
  }
}

TEST(TermAttrs, BlinkWhereTheTerminalCannotBlinkIsUnderline) {
  const TermLook got = MapLook(LookOf('x', 0x8E, true), TraitsOf(256, 65536, false, true, 0));
  EXPECT_TRUE(got.underline);
  EXPECT_FALSE(got.blink);
  EXPECT_EQ(got.fg, 11);
}

}  // namespace
}  // namespace pc::term

// The status line and the key-help line double as buttons: a click on one of
// their fields becomes the key that the field names.
#include <array>

#include "reader/reader.h"
#include "reader/visit.h"

namespace korvu {

namespace {

// A field of row 1 or 25. A key of 0 or 17 is completed by the byte put in
// PendingKeys: the scan code of an extended key, or the letter after ^Q.
struct ClickField {
  uint8_t first, last;
  uint16_t key;
  char rest;
};

constexpr std::array<ClickField, 6> kStatusFields{{
    {2, 13, 17, 'i'},   // Line: and its whole six-cell number field
    {25, 33, 27, 0},    // Quit: ESC
    {36, 53, 0, ' '},   // Alt-D: Back to DOS
    {56, 64, 16, 0},    // Print: ^P
    {67, 77, 17, 'F'},  // Search: ^QF
    {79, 80, 18, 0},    // ^R
}};

constexpr std::array<ClickField, 13> kHelpFields{{
    {19, 20, 6, 0},     // ^F
    {22, 23, 1, 0},     // ^A
    {44, 44, 0, 'H'},   // Up
    {46, 46, 0, 'P'},   // Down
    {48, 48, 0, 'M'},   // Right
    {50, 50, 0, 'K'},   // Left
    {52, 53, 0, 't'},   // Ctrl+Right
    {55, 56, 0, 's'},   // Ctrl+Left
    {58, 61, 0, 'I'},   // PgUp
    {63, 66, 0, 'Q'},   // PgDn
    {68, 71, 0, 'G'},   // Home
    {73, 75, 0, 'O'},   // End
    {77, 79, 17, 'i'},  // ^QI
}};

void Take(Reader& r, const ClickField& f, uint16_t& key) {
  key = f.key;
  // A translated click replaces whatever was typed ahead.
  if (f.rest) r.tk.PendingKeys.assign(1, f.rest);
}

template <size_t N>
void TakeField(Reader& r, const std::array<ClickField, N>& fields, int column, uint16_t& key) {
  for (const ClickField& f : fields) {
    if (column >= f.first && column <= f.last) {
      Take(r, f, key);
      return;
    }
  }
}

}  // namespace

void TranslateClick(Reader& r, uint16_t& key) {
  const tk::MouseEventRec& e = r.tk.MouseEvent;
  if (e.Right) {
    key = 27;
    return;
  }
  if (!e.Left) return;  // Ctrl+G typed on the keyboard
  if (e.Row == 1) {
    TakeField(r, kStatusFields, e.Column, key);
  } else if (e.Row == kHelpRow) {
    TakeField(r, kHelpFields, e.Column, key);
  } else if (e.Row >= kFirstTextRow && e.Row <= kLastTextRow) {
    CrosslinkClick(r, key);
  }
}

}  // namespace korvu

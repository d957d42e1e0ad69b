#!/usr/bin/env bash
# The first screen, scrolling by keys and by clicks on the key-help line, a
# crosslink followed by a mouse click, back with Esc and with the status line,
# a link without its article, and the end by Alt-D.
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_korvu

wait_row 1 '^ Line: 1 +Col: 1 +Quit: ESC  Alt-D: Back to DOS  Print: \^P  Search: \^QF,\^R$'
wait_row 25 '^ Toggle controls: \^F,\^A .*Cursor: ↑ ↓ → ← \^→ \^← PGUP PGDN HOME END \^QI$'
wait_for 'E K L A   # 9' || fail "the index is not shown"

open_chronicle
wait_row 1 '^ Line: 1 '

keys Down
wait_row 1 '^ Line: 2 '
keys PageDown
wait_row 1 '^ Line: 24 '
wait_row 2 '^  21  '
keys End
wait_row 24 'Back to the main menu'
wait_row 1 '^ Line: 2983 '
keys Home
wait_row 1 '^ Line: 1 '
keys Right
wait_row 1 '^ Line: 1 +Col: 6 '
keys Left
wait_row 1 '^ Line: 1 +Col: 1 '

click 46 25  # the Down arrow of the key-help line
wait_row 1 '^ Line: 2 '
click 60 25  # PGUP
wait_row 1 '^ Line: 1 '
click 64 25
wait_row 1 '^ Line: 23 '

keys Escape
wait_for 'E K L A   # 9' || fail "Esc did not go back to the index"
wait_row 1 '^ Line: 1 '

read -r r c <<<"$(find_text 'Markup showcase')"
click $((c + 2)) "$r"
wait_for 'Sixteen foreground colours' || fail "the showcase did not open"
click 28 1  # "Quit: ESC" on the status line
wait_for 'E K L A   # 9' || fail "the status line's Esc did not go back"

read -r r c <<<"$(find_text 'Back issues')"
click $((c + 2)) "$r"
# The key after the click shows when the click was taken: still the index.
keys Down
wait_row 1 '^ Line: 2 '
screen_text | grep -q 'E K L A   # 9' || fail "a link without its article left the index"
keys Up
wait_row 1 '^ Line: 1 '

read -r r c <<<"$(find_text 'How to read this magazine')"
click $((c + 2)) "$r"
wait_for '^ Keys' || fail "the how-to article did not open"
click 40 10 2  # the right button goes back
wait_for 'E K L A   # 9' || fail "the right button did not go back"

keys M-d
expect_restored 0
echo PASS

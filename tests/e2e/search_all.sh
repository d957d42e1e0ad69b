#!/usr/bin/env bash
# ^Q a on the sample: the list of every line that shows "link", a jump from
# the list to a hit in another article, and Esc back to the index as it was.
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_korvu
wait_row 1 '^ Line: 1 +Col: 1 '

keys C-q a
wait_for '^Find in all articles\?' || fail "no prompt"
wait_for '^\[Delete character to the left: Backspace \(←\) cancel: \^J, accept: <CR>\]' ||
  fail "no help line under the prompt"
keys -l link
keys Enter
wait_row 1 '^Select an entry \[↑,↓,PGUP,PGDN,HOME,END\] \+ press <CR> \[<ESC>=quit\]'
wait_row 2 '^1: +index:11: '
wait_row 4 '^3: +howto:16: '
wait_row 12 '^11: +markup:44: '
[ -z "$(row 13 | tr -d ' ')" ] || fail "more than the 11 lines that show the word"
screen_text >"${CAPTURE:-/dev/null}"

keys Down Down Down Enter  # howto line 17: "... or previous crosslink"
wait_row 1 '^ Line: 17 +Col: 61 '
wait_row 2 '^link'
keys Escape
wait_row 1 '^ Line: 1 +Col: 1 '
wait_for 'Markup showcase' || fail "not back at the index"

keys M-d
expect_restored 0
echo PASS

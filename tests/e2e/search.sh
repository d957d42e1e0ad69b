#!/usr/bin/env bash
# The find prompt and go-to-line on the long chronicle: ^QF finds a word deep
# in the article, ^R the next occurrence, an absent word shows its message,
# ^QI jumps to a line.
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_korvu
open_chronicle
wait_row 1 '^ Line: 1 +Col: 1 '

keys C-q f
wait_for '^Find what\?' || fail "no find prompt"
wait_for '^\[Delete character to the left: Backspace \(←\) cancel: \^J, accept: <CR>\]' ||
  fail "no help line under the find prompt"
keys -l zephyrine
keys Enter
wait_row 1 '^ Line: 1720 +Col: 22 '
wait_row 2 '^zephyrine bottle under the old pier\.'

# A word with many occurrences: each ^R moves on to the next one.
keys C-q f
wait_for '^Find what\?' || fail "no find prompt"
keys -l harbour
keys Enter
wait_row 1 '^ Line: 1721 +Col: 29 '
wait_row 2 '^harbour'
keys C-r
wait_row 1 '^ Line: 1728 +Col: 48 '
wait_row 2 '^harbour'

keys C-q f
wait_for '^Find what\?' || fail "no find prompt"
keys -l qxzqxz
keys Enter
wait_row 3 '^String QXZQXZ not found'
wait_row 2 '^harbour'  # the view stays, repainted after two seconds
wait_row 1 '^ Line: 1728 +Col: 48 '

keys C-q i
wait_row 3 '^Line to go to\?'
keys -l 100
keys Enter
wait_row 1 '^ Line: 100 +Col: 1 '
keys C-q i
wait_row 3 '^Line to go to\?'
keys -l 0
keys Enter
wait_row 1 '^ Line: 1 +Col: 1 '

keys M-d
expect_restored 0
echo PASS

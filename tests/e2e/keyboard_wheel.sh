#!/usr/bin/env bash
# The mouse wheel scrolls three lines a notch, the sideways wheel five
# columns; Tab, Shift+Tab and Enter follow crosslinks, also on a terminal
# without a mouse.
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_korvu
wait_for 'E K L A   # 9' || fail "the index is not shown"

wheel() {  # up|down|left|right, column, row: one notch as the terminal reports it
  local b=64
  [ "$1" = down ] && b=65
  [ "$1" = left ] && b=66
  [ "$1" = right ] && b=67
  keys -l $'\e'"[<${b};$2;$3M"
}
wheel down 40 10
wait_row 1 '^ Line: 4 '
wheel down 40 10
wheel down 40 10
wait_row 1 '^ Line: 10 '
wheel up 5 20
wait_row 1 '^ Line: 7 '
# The sideways wheel moves the text by columns as Left and Right do.
wheel right 5 20
wait_row 1 '^ Line: 7 +Col: 6 '
wheel right 5 20
wheel left 5 20
wait_row 1 '^ Line: 7 +Col: 6 '
wheel left 5 20
wait_row 1 '^ Line: 7 +Col: 1 '
keys Home
wait_row 1 '^ Line: 1 '

keys Tab
keys Enter
wait_for '^ Keys' || fail "Tab and Enter did not open the first link"
keys Escape
wait_for 'E K L A   # 9' || fail "Esc did not go back to the index"
keys BTab
keys Enter
# The last link of the index, "Credits", opens.
wait_gone 'E K L A   # 9' "Shift+Tab and Enter did not leave the index"
# Back at the index before the end, so that the next start opens there.
keys Escape
wait_for 'E K L A   # 9' || fail "Esc did not go back to the index"
keys M-d
expect_restored 0

# A terminal that reports no mouse: the start-up message, then links by keyboard.
tmux -L "$SOCKET" kill-session -t e2e
new_session "$PANE_ENV TERM=vt100 sh -c './korvu; echo status=\$?; exec sleep 600'"
wait_for 'Mouse not found! Select a crosslink with Tab, follow it with Enter\.' ||
  fail "no message about the missing mouse"
keys Space
wait_for 'E K L A   # 9' || fail "the index is not shown without a mouse"
keys Tab Tab
keys Enter
wait_for 'Sixteen foreground colours' || fail "the second link did not open without a mouse"
keys Escape
wait_for 'E K L A   # 9' || fail "Esc did not go back without a mouse"
keys Escape
wait_for '^status=0$' || fail "no status 0 after the run without a mouse"
echo PASS

#!/usr/bin/env bash
# In a terminal smaller than 80x24 (here 80x23) KORVU asks to
# be enlarged; q, Esc and Ctrl+C end it with status 0 and the shell's terminal
# back; other keys pressed meanwhile are dropped, not run once it is larger.
#   q, esc, ctrlc  the key that ends it while small
#   drop           keys while small, then enlarged: nothing of them ran
source "$(dirname "$0")/korvu_lib.sh"
way=${3:?q, esc, ctrlc or drop}
prepare
start_shell
tmux -L "$SOCKET" resize-window -t e2e -x 80 -y 23
type_line "echo shell-before; ./korvu; echo status=\$?"
wait_for '^Please enlarge the terminal to 80x24 \(now 80x23\)' || fail "no request to enlarge"
wait_for '^q, Esc or Ctrl\+C ends KORVU; other keys are ignored' || fail "the way out is not shown"
# Keys that would move, search and leave the index if they were kept.
keys Down Down End C-q f
sleep 0.3  # nothing to wait for: these keys must show no sign
case "$way" in
  q) keys q ;;
  esc) keys Escape ;;
  ctrlc) keys C-c ;;
  drop)
    tmux -L "$SOCKET" resize-window -t e2e -x 80 -y 25
    # One key after them shows that none of them ran before it.
    keys Down
    wait_row 1 '^ Line: 2 '
    wait_row 25 '^ Toggle controls'
    keys M-d
    ;;
  *) fail "unknown way $way" ;;
esac
expect_shell_restored 0
echo PASS

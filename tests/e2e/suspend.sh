#!/usr/bin/env bash
# Ctrl+Z hands the terminal back to the shell; fg redraws the screen; a
# smaller terminal asks to be enlarged and a larger one shows the screen again.
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_shell
# Alone on its command line: a list would go on with its next command when
# KORVU stops.
type_line "echo shell-before; ./korvu"
wait_for '^ Line: ' || fail "KORVU did not show an article"
keys Down
wait_row 1 '^ Line: 2 '

keys C-z
wait_for 'Stopped' || fail "Ctrl+Z did not suspend"
[ "$(flag alternate_on)" = 0 ] || fail "still in the alternate screen while suspended"
[ "$(flag mouse_any_flag)" = 0 ] || fail "mouse reports on while suspended"
type_line fg
wait_row 1 '^ Line: 2 '
wait_row 25 '^ Toggle controls'
keys Down
wait_row 1 '^ Line: 3 '

tmux -L "$SOCKET" resize-window -t e2e -x 60 -y 20
wait_for '^Please enlarge the terminal to 80x24 \(now 60x20\)' || fail "no request to enlarge"
tmux -L "$SOCKET" resize-window -t e2e -x 90 -y 30
wait_row 1 '^ Line: 3 '
wait_row 25 '^ Toggle controls'

keys M-d
wait_for '^\$ ?$' || fail "no prompt after the end"
type_line 'echo status=$?'
expect_shell_restored 0
echo PASS

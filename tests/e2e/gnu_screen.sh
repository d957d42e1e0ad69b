#!/usr/bin/env bash
# KORVU inside GNU screen (its alternate screen off, as by default), itself in
# the tmux pane: no mouse tracking is asked for, so start-up says there is no
# mouse and a lone Esc acts at once; Esc followed by Down is both keys; and at
# the end the window is left blank in the terminal's own colours.
# Skipped (status 77), saying why, where screen is missing or cannot start.
source "$(dirname "$0")/korvu_lib.sh"
command -v screen >/dev/null || { echo "SKIP: GNU screen is not installed (scripts/deps.sh installs it)"; exit 77; }
prepare
mkdir -m 700 "$WORK/screens"
# Without autodetach screen would live on, detached, once the pane is gone.
printf 'startup_message off\naltscreen off\nautodetach off\n' >"$WORK/screenrc"
new_session "$PANE_ENV SCREENDIR=$WORK/screens screen -c $WORK/screenrc sh -c './korvu; echo status=\$?; exec sleep 600'"
if ! wait_for 'Mouse not found|^ Line: ' 200; then
  echo "SKIP: GNU screen did not start here: $(screen_text | grep -v '^$' | head -2 | tr '\n' ' ')"
  exit 77
fi
wait_for '^ *║Mouse not found! Select a crosslink with Tab, follow it with Enter\.║' ||
  fail "no note that there is no mouse"
[ "$(flag mouse_any_flag)$(flag mouse_button_flag)$(flag mouse_standard_flag)" = 000 ] ||
  fail "mouse tracking reached the terminal"
keys Space
wait_for 'E K L A   # 9' || fail "the index did not follow the note"

# A lone Esc acts on its own (screen passes it on after its short key-map wait).
keys Tab Enter
wait_for '^ Keys' || fail "the how-to article did not open by Tab and Enter"
keys Escape
wait_for 'E K L A   # 9' || fail "a lone Esc did not go back to the index"

# Esc and Down at once: back to the index, then one line down.
keys Tab Enter
wait_for '^ Keys' || fail "the how-to article did not open again"
wait_row 1 '^ Line: 1 '
keys Escape Down
wait_for 'E K L A   # 9' || fail "Esc followed by Down did not go back"
wait_row 1 '^ Line: 2 '

keys Escape
wait_for 'status=0$' || fail "KORVU did not end"
# No cell is left in a background colour of KORVU's (screen draws its window
# anew on the pane with the colours each cell holds).
colours=$(tmux -L "$SOCKET" capture-pane -t e2e -p -e | grep -oE $'\e\\[[0-9;]*m' | sort -u | tr '\n' ' ' || true)
if grep -qE '\[(4[0-7]|10[0-7]|48;)|;(4[0-7]|10[0-7]|48)(;|m)' <<<"$colours"; then
  fail "the window is left in KORVU's colours: $(cat -v <<<"$colours")"
fi
echo PASS

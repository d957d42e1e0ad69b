#!/usr/bin/env bash
# A file-size limit smaller than the history file (ulimit -f 1): the line
# entered at a prompt cannot be saved, and KORVU still ends as Alt+D ends it
# (status 0, the terminal given back), leaving the history of the run before
# as it was and no spare file beside it.
source "$(dirname "$0")/korvu_lib.sh"
prepare

search_and_end() {
  keys C-q f
  wait_for '^Find what\?' || fail "no find prompt"
  keys -l "$1"
  keys Enter
  for ((i = 0; i < 100; i++)); do screen_text | grep -q '^Find what' || break; sleep 0.05; done
  keys M-d
}

# A history of an earlier run, without a limit.
start_korvu
search_and_end harbour
expect_restored 0
cp "$WORK/SKESP.KEY" "$WORK/before.key" || fail "no history from the first run"
stop_server

new_session "$PANE_ENV sh -c 'echo shell-before; ulimit -f 1; ./korvu; echo status=\$?; exec sleep 600'"
wait_for '^ Line: ' || fail "KORVU did not show an article"
search_and_end lighthouse
expect_restored 0
cmp -s "$WORK/SKESP.KEY" "$WORK/before.key" || fail "the history of the run before was changed"
spares=$(find "$WORK" -maxdepth 1 -name 'SKESP.$*' | wc -l)
[ "$spares" = 0 ] || fail "a spare history file was left: $(ls "$WORK")"
echo PASS

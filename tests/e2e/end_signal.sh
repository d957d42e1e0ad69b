#!/usr/bin/env bash
# A signal from outside (SIGINT, SIGTERM, SIGHUP, SIGSEGV as a crash, or any
# other whose default action ends a process: SIGUSR1, SIGALRM, SIGPIPE, ...)
# ends KORVU by that signal, and its terminal gets its screen and modes back.
# SIGTERM, SIGHUP and SIGINT end it through its exit steps first: the line
# entered at a prompt in this run is saved in SKESP.KEY.
source "$(dirname "$0")/korvu_lib.sh"
sig=${3:?signal name}
prepare
start_korvu
pid=$(korvu_pid) || fail "KORVU's process not found"
case "$sig" in TERM | HUP | INT)
  keys C-q f
  wait_for '^Find what\?' || fail "no find prompt"
  keys -l harbour
  keys Enter
  wait_for '^ Line: [0-9]+ +Col: [0-9]+ ' || fail "no article after the search"
  for ((i = 0; i < 100; i++)); do screen_text | grep -q '^Find what' || break; sleep 0.05; done
  ;;
esac
kill -s "$sig" "$pid"
expect_restored $((128 + $(kill -l "$sig")))
case "$sig" in TERM | HUP | INT)
  [ -f "$WORK/SKESP.KEY" ] || fail "no history saved"
  grep -qa HARBOUR "$WORK/SKESP.KEY" || fail "the line entered is not in the history"
  ;;
esac
echo PASS

#!/usr/bin/env bash
# A signal from outside (SIGINT, SIGTERM, SIGHUP, or SIGSEGV as a crash) ends
# KORVU by that signal, and the shell gets its screen and modes back.
source "$(dirname "$0")/korvu_lib.sh"
sig=${3:?signal name}
prepare
start_shell
start_korvu
pid=$(korvu_pid) || fail "KORVU's process not found"
kill -s "$sig" "$pid"
number=$(kill -l "$sig")
if [ "$sig" = INT ]; then
  # An interactive shell drops the rest of the command line after an interrupt.
  wait_for '^shell-before$' || fail "the shell's screen did not come back"
  wait_for '^\$ ?$' || fail "no prompt"
  type_line 'echo status=$?'
fi
expect_shell_restored $((128 + number))
echo PASS

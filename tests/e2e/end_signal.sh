#!/usr/bin/env bash
# A signal from outside (SIGINT, SIGTERM, SIGHUP, or SIGSEGV as a crash) ends
# KORVU by that signal, and its terminal gets its screen and modes back.
source "$(dirname "$0")/korvu_lib.sh"
sig=${3:?signal name}
prepare
start_korvu
pid=$(korvu_pid) || fail "KORVU's process not found"
kill -s "$sig" "$pid"
expect_restored $((128 + $(kill -l "$sig")))
echo PASS

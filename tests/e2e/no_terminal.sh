#!/usr/bin/env bash
# Without a terminal, or with a terminal type nobody knows, KORVU writes one
# line on standard error and ends with status 1, leaving the screen alone.
source "$(dirname "$0")/korvu_lib.sh"
prepare
set +e
err=$("$WORK/korvu" </dev/null 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || fail "status $status without a terminal"
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [ -n "$err" ] || fail "message without a terminal: '$err'"

start_shell
type_line "TERM=no-such-terminal ./korvu; echo status=\$?"
wait_for '^status=1$' || fail "status for an unknown terminal type"
wait_for "^korvu: unknown terminal type 'no-such-terminal' \\(TERM\\)$" || fail "no message"
[ "$(flag alternate_on)" = 0 ] || fail "the alternate screen was entered"
echo PASS

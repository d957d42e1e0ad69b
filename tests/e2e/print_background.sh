#!/usr/bin/env bash
# A printer command that puts a job in the background (LPT1='|... sleep 123
# & cat >/dev/null'): ^P W prints through it, and once the command has read
# the job and ended, what it started is ended too; nothing it started
# outlives KORVU.
source "$(dirname "$0")/korvu_lib.sh"
prepare

group_running() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /Z/ { found = 1 } END { exit !found }'; }

new_session "$PANE_ENV LPT1='|echo \$\$ >cmd.pid; sleep 123 & cat >printed.prn' sh -c 'echo shell-before; ./korvu; echo status=\$?; exec sleep 600'"
wait_for '^ Line: ' || fail "KORVU did not show an article"
keys C-p
wait_row 2 '^Print whole file: W$'
keys w
wait_gone '^Print(ing file| whole file)' "the print did not end"
[ -s "$WORK/printed.prn" ] || fail "the command did not get the job"
group=$(cat "$WORK/cmd.pid")
[ -n "$group" ] || fail "the printer command did not start"
for ((i = 0; i < 100; i++)); do group_running "$group" || break; sleep 0.05; done
group_running "$group" && fail "what the printer command started outlived its job"
keys M-d
expect_restored 0
group_running "$group" && fail "what the printer command started outlived KORVU"
echo PASS

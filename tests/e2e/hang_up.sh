#!/usr/bin/env bash
# Closing the terminal KORVU runs in (the tmux server goes, so the terminal
# hangs up under an interactive shell, which passes the hang-up on too):
#   reading   KORVU ends through its exit steps: the line entered at a prompt
#             in this run is in SKESP.KEY, and the process is gone at once
#   printing  the same while ^P W waits on a printer command that never
#             reads: the command's whole process group goes with KORVU
source "$(dirname "$0")/korvu_lib.sh"
mode=${3:?mode}
prepare
start_shell

# A process that has ended may stay a zombie until it is reaped: not running.
running() { [ -n "$(ps -o stat= -p "$1" 2>/dev/null | grep -v Z)" ]; }
group_running() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /Z/ { found = 1 } END { exit !found }'; }

lpt1=""
if [ "$mode" = printing ]; then
  lpt1="LPT1='|echo \$\$ >cmd.pid; sleep 30 & sleep 30; cat >/dev/null' "
fi
type_line "${lpt1}./korvu"
wait_for '^ Line: ' || fail "KORVU did not show an article"
pid=$(korvu_pid) || fail "KORVU's process not found"

keys C-q f
wait_for '^Find what\?' || fail "no find prompt"
keys -l harbour
keys Enter
for ((i = 0; i < 100; i++)); do screen_text | grep -q '^Find what' || break; sleep 0.05; done

if [ "$mode" = printing ]; then
  keys C-p
  wait_row 2 '^Print whole file: W$'
  keys w
  wait_for '^Printing file\.\.\. \[Press \^U to interrupt\]' || fail "the print did not start"
  for ((i = 0; i < 100; i++)); do [ -s "$WORK/cmd.pid" ] && break; sleep 0.05; done
  group=$(cat "$WORK/cmd.pid")
  [ -n "$group" ] && group_running "$group" || fail "the printer command is not running"
fi

[ ! -e "$WORK/SKESP.KEY" ] || fail "a history file before the end"
tmux -L "$SOCKET" kill-server
# Gone without waiting on the terminal (the bound here is generous: a loaded
# machine must not fail the test).
for ((i = 0; i < 100; i++)); do running "$pid" || break; sleep 0.05; done
running "$pid" && fail "KORVU still runs after the terminal closed"
[ -f "$WORK/SKESP.KEY" ] || fail "no history saved"
grep -qa HARBOUR "$WORK/SKESP.KEY" || fail "the line entered is not in the history"
if [ "$mode" = printing ]; then
  group_running "$group" && fail "the printer command outlived KORVU"
fi
echo PASS

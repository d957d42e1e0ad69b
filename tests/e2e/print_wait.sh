#!/usr/bin/env bash
# Printing to a printer that does not take the job, with the real program:
#   ctrlu, esc  LPT1 is a command that never reads nor ends: ^P W waits with
#               the clock running; ^U (or Esc) ends the wait, the command's
#               whole process group is ended and the print is reported as a
#               write fault; the reader goes on, at the same article
#   interrupt   the same command, and SIGINT ends KORVU while it waits: the
#               command's group goes with it
#   fifo        LPT1 is a FIFO that no one reads: "Printer not ready", no freeze
#   empty       LPT1='|' (no command): "Printer not ready"
source "$(dirname "$0")/korvu_lib.sh"
mode=${3:?mode}
prepare
start_shell

group_running() { ps -e -o pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /Z/ { found = 1 } END { exit !found }'; }
clock_field() { row 25 | cut -c26-33; }

case "$mode" in
  ctrlu | esc | interrupt) type_line "LPT1='|echo \$\$ >cmd.pid; sleep 30; cat >/dev/null' ./korvu; echo status=\$?" ;;
  fifo)
    mkfifo "$WORK/lp.fifo"
    type_line "LPT1=lp.fifo ./korvu; echo status=\$?"
    ;;
  empty) type_line "LPT1='|' ./korvu; echo status=\$?" ;;
esac
wait_for '^ Line: ' || fail "KORVU did not show an article"
index_row3=$(row 3)
keys C-p
wait_row 2 '^Print whole file: W$'

case "$mode" in
  ctrlu | esc | interrupt)
    keys w
    wait_for '^Printing file\.\.\. \[Press \^U to interrupt\]' || fail "the print did not start"
    for ((i = 0; i < 100; i++)); do [ -s "$WORK/cmd.pid" ] && break; sleep 0.05; done
    group=$(cat "$WORK/cmd.pid")
    group_running "$group" || fail "the printer command is not running"
    # The clock runs while the reader waits on the command.
    for ((i = 0; i < 60; i++)); do [[ $(clock_field) =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] && break; sleep 0.05; done
    first=$(clock_field)
    for ((i = 0; i < 60; i++)); do [ "$(clock_field)" != "$first" ] && break; sleep 0.05; done
    [[ $(clock_field) =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ && $(clock_field) != "$first" ]] ||
      fail "the clock stood still while printing ('$first', then '$(clock_field)')"
    if [ "$mode" = interrupt ]; then
      pid=$(korvu_pid) || fail "KORVU's process not found"
      kill -INT "$pid"
      for ((i = 0; i < 40; i++)); do [ -n "$(ps -o stat= -p "$pid" | grep -v Z)" ] || break; sleep 0.05; done
      [ -n "$(ps -o stat= -p "$pid" | grep -v Z)" ] && fail "KORVU still runs after SIGINT"
      group_running "$group" && fail "the printer command outlived KORVU"
      echo PASS
      exit 0
    fi
    if [ "$mode" = ctrlu ]; then keys C-u; else keys Escape; fi
    wait_for '^Printer error 160' || fail "no printer error after ending the wait"
    wait_for '^Device write fault' || fail "no 'Device write fault'"
    wait_for '^---> Press any key to continue \(<ESC>=DOS\)' || fail "no continue prompt"
    for ((i = 0; i < 40; i++)); do group_running "$group" || break; sleep 0.05; done
    group_running "$group" && fail "the printer command still runs"
    ;;
  fifo | empty)
    keys s
    wait_for 'Printer not ready' || fail "no 'Printer not ready'"
    ;;
esac
answer_reports "^$(printf '%s' "$index_row3" | sed 's/[][\.*^$?+(){}|]/\\&/g')" 5
keys M-d
wait_for '^status=0$' || fail "KORVU did not end with status 0"
echo PASS

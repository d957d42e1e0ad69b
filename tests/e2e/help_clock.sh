#!/usr/bin/env bash
# The help pages and the on-screen clock with the real program:
#   help    korvu /h: the first page, a key, the second page with the switch
#           table, a key, the magazine
#   clock   the time of day on row 25, columns 26-33, within two seconds of
#           the system's and moving on every second
#   prompt  the clock's field stays blank while the ^QI and ^QF prompts are
#           open and the clock comes back after them (skipped while those
#           prompts are not part of the build)
source "$(dirname "$0")/korvu_lib.sh"
case_name=${3:?case}

# The clock's eight cells; the pane drops trailing blanks, so a blank field
# may come back shorter.
clock_field() { row 25 | cut -c26-33; }
field_blank() { [[ $(clock_field) =~ ^\ *$ ]]; }

# Seconds of the day of HH:MM:SS.
seconds_of() {
  local h m s
  IFS=: read -r h m s <<<"$1"
  echo $((10#$h * 3600 + 10#$m * 60 + 10#$s))
}

# The field shows the system's local time (as the program reads it, without
# any TZ of the test's own) within two seconds; a few tries allow for a slow pane.
expect_time_of_day() {
  local shown now diff
  for ((try = 0; try < 5; try++)); do
    shown=$(clock_field)
    now=$(env -u TZ date +%H:%M:%S)
    if [[ $shown =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]]; then
      diff=$(($(seconds_of "$now") - $(seconds_of "$shown")))
      ((diff > 43200)) && diff=$((diff - 86400))
      ((diff < -43200)) && diff=$((diff + 86400))
      ((diff >= -2 && diff <= 2)) && return 0
    fi
    sleep 0.3
  done
  fail "the clock shows '$shown' at $now"
}

# The field stays blank for about two seconds.
expect_blank_field() {
  for ((i = 0; i < 10; i++)); do
    field_blank || fail "the clock's field is '$(clock_field)' under the $1 prompt"
    sleep 0.2
  done
}

wait_for_clock() {
  for ((i = 0; i < 100; i++)); do
    [[ $(clock_field) =~ ^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$ ]] && return 0
    sleep 0.05
  done
  fail "no clock on row 25: '$(row 25)'"
}

prepare
case "$case_name" in
  help)
    run_korvu /h
    wait_row 4 '^ {12}KORVU 1\.0 is a Ekla #9 compatible text display program\.$'
    wait_for '1998' || fail "no author line"
    wait_for '^---> Press any key to continue \(<ESC>=DOS\)' || fail "no continue prompt on page 1"
    screen_text | grep -q 'Syntax:' && fail "the second page came before a key"
    field_blank || fail "a clock on the help page: '$(clock_field)'"
    keys Space
    wait_row 2 '^Syntax: KORVU filename/switches \(or SET KESP=switches\)$'
    wait_row 5 '^switch {9}meaning {26}\[switch set\]$'
    wait_row 7 '^! {7}do not use file SKESP\.KEY {16}\[NO   \]$'
    wait_row 10 '^H,\? {5}display help screen on start of program  \[YES  \]$'
    wait_row 13 '^V {7}use standard video procedures only {7}\[NO   \]$'
    wait_for '^---> Press any key to continue' || fail "no continue prompt on page 2"
    keys Space
    wait_for '^ Line: 1 ' || fail "the magazine did not open after the help"
    wait_for_clock
    keys Escape
    expect_restored 0
    ;;
  clock)
    start_korvu
    wait_for_clock
    expect_time_of_day
    # It moves on: at least three different times in about three seconds.
    declare -A seen=()
    for ((i = 0; i < 16; i++)); do
      seen["$(clock_field)"]=1
      sleep 0.2
    done
    ((${#seen[@]} >= 3)) || fail "the clock did not move on: ${!seen[*]}"
    expect_time_of_day
    keys M-d
    expect_restored 0
    ;;
  prompt)
    start_korvu
    wait_for_clock
    keys C-q i
    wait_for '^Line to go to\?' || fail "no go-to-line prompt"
    expect_blank_field "go-to-line"
    keys Enter
    wait_for_clock
    expect_time_of_day
    keys C-q f
    wait_for '^Find what\?' || fail "no find prompt"
    expect_blank_field "find"
    keys Enter
    wait_for_clock
    expect_time_of_day
    keys M-d
    expect_restored 0
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo PASS

# shellcheck shell=bash
# Helpers for the end-to-end tests: KORVU runs inside a private tmux server at
# 80x25 (80x24 where the test sets PANE_ROWS=24 before the first session); the
# tests type keys, send mouse reports and read the pane.
# Sourced by each test with KORVU (the built program) and SRC (the source tree).
set -euo pipefail

KORVU=${1:?path of the korvu program}
SRC=${2:?source folder}

[ -x "$KORVU" ] || { echo "FAIL: $KORVU is not built"; exit 1; }
# scripts/deps.sh installs tmux; without it these tests would prove nothing.
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/deps.sh installs it)"; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvu_e2e.XXXXXX")
SOCKET="kv_e2e_$$"
PANE_ROWS=${PANE_ROWS:-25}
export LANG=C.UTF-8 LC_ALL=C.UTF-8
PANE_TERM=tmux-256color
infocmp "$PANE_TERM" >/dev/null 2>&1 || PANE_TERM=screen
# The pane's environment: nothing of the caller's but what the programs need.
PANE_ENV="env -i TERM=$PANE_TERM HOME=$WORK HISTFILE=/dev/null SKESP=$WORK PATH=/usr/bin:/bin LANG=C.UTF-8"

cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  # The pane's processes may still be ending and writing; the test's outcome
  # does not depend on the removal.
  for _ in 1 2 3 4 5; do rm -rf "$WORK" 2>/dev/null && break; sleep 0.1; done
  return 0
}
trap cleanup EXIT

# A time-out kills this script with SIGKILL, so no trap runs: a detached
# watcher ends the tmux server (and whatever still runs in it) once the
# script is gone.
setsid -f sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.5; done
  tmux -L "$2" kill-server >/dev/null 2>&1; rm -rf "$3"' watcher $$ "$SOCKET" "$WORK" \
  </dev/null >/dev/null 2>&1

# Ends the tmux server and waits until it is gone: kill-server returns before
# the server has ended, and a session started in that moment meets a server
# that is going away.
stop_server() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  for ((n = 0; n < 100; n++)); do
    tmux -L "$SOCKET" list-sessions 2>&1 | grep -qE 'no server running|error connecting' && return 0
    sleep 0.02
  done
}

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen_text || true
  exit 1
}

# A folder with the program and the magazine, so the index cache and the
# history file of a test stay in it.
prepare() {
  cp "$KORVU" "$WORK/korvu"
  cp "$SRC/data/EKLA.DAT" "$WORK/EKLA.DAT"
}

new_session() {  # command of the pane
  cat >"$WORK/tmux.conf" <<CONF
set -g default-terminal "$PANE_TERM"
set -g status off
set -g escape-time 0
set -g history-limit 100
CONF
  tmux -L "$SOCKET" -u -f "$WORK/tmux.conf" new-session -d -s e2e -x 80 -y "$PANE_ROWS" -c "$WORK" "$1"
}

# Starts an interactive shell in a fresh pane of 80 by PANE_ROWS, in $WORK.
start_shell() {
  new_session "$PANE_ENV PS1='$ ' bash --norc --noprofile -i"
  wait_for '^\$ ?$' || fail "the shell did not start"
}

screen_text() { tmux -L "$SOCKET" capture-pane -t e2e -p; }
row() { screen_text | sed -n "${1}p"; }
flag() { tmux -L "$SOCKET" display -p -t e2e "#{$1}"; }
keys() { tmux -L "$SOCKET" send-keys -t e2e "$@"; }
type_line() { tmux -L "$SOCKET" send-keys -t e2e -l "$1"; tmux -L "$SOCKET" send-keys -t e2e Enter; }

# Waits until a line of the pane matches the extended regular expression.
wait_for() {
  local pattern=$1 tries=${2:-100}
  for ((i = 0; i < tries; i++)); do
    if screen_text | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}

wait_row() {
  local r=$1 pattern=$2
  for ((i = 0; i < 100; i++)); do
    if row "$r" | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "row $r does not match '$pattern': '$(row "$r")'"
}

# Waits until no line of the pane matches the pattern; fails with the message
# when one still does.
wait_gone() {
  local pattern=$1 message=$2 i
  for ((i = 0; i < 100; i++)); do
    [ "$(screen_text | grep -Ec -- "$pattern" || true)" = 0 ] && return 0
    sleep 0.05
  done
  fail "$message"
}

# Answers each continue prompt with Space until row 3 matches the pattern: a
# failed print may be reported once for each piece of a line that fails.
answer_reports() {
  local pattern=$1 most=${2:-3} answered=0 prompts tries
  for ((tries = 0; ; tries++)); do
    row 3 | grep -Eq -- "$pattern" && return 0
    ((tries < 200)) || fail "the dialog did not end after $answered reports"
    prompts=$(screen_text | grep -c '^---> Press any key to continue' || true)
    if ((prompts > answered)); then
      ((prompts <= most)) || fail "$prompts reports for one job"
      keys Space
      answered=$prompts
    fi
    sleep 0.05
  done
}

# Runs KORVU in a fresh pane under a plain, non-interactive sh, which neither
# saves nor restores terminal modes: what the terminal holds after the end is
# what KORVU left. The sh prints the exit status and keeps the terminal open.
run_korvu() {
  local args="" a
  for a in "$@"; do args+=" '$a'"; done
  new_session "$PANE_ENV sh -c 'echo shell-before; ./korvu$args; echo status=\$?; exec sleep 600'"
}

# Runs KORVU as run_korvu does and waits for its first article.
start_korvu() {
  run_korvu "$@"
  wait_for '^ Line: ' || fail "KORVU did not show an article"
}

# The process id of KORVU in the pane (the child of the pane's first process).
korvu_pid() {
  local parent
  parent=$(tmux -L "$SOCKET" display -p -t e2e '#{pane_pid}')
  for ((i = 0; i < 50; i++)); do
    local p
    p=$(cat /proc/"$parent"/task/*/children 2>/dev/null | tr ' ' '\n' | grep -v '^$' | head -1)
    if [ -n "$p" ]; then echo "$p"; return 0; fi
    sleep 0.05
  done
  return 1
}

# A left click (press and release) at a 1-based cell, as the terminal reports it.
click() {
  local col=$1 row=$2 button=${3:-0}
  keys -l $'\e'"[<${button};${col};${row}M"
  keys -l $'\e'"[<${button};${col};${row}m"
}

# Row and column of the first appearance of a text on the screen ("row col").
find_text() {
  screen_text | awk -v t="$1" '!seen { i = index($0, t); if (i) { print NR, i; seen = 1 } }'
}

# Clicks the index's link to the chronicle and waits until the chronicle shows.
open_chronicle() {
  local r c
  read -r r c <<<"$(find_text 'The long chronicle of the harbour')"
  [ -n "$r" ] || fail "no link to the chronicle on the index"
  click $((c + 3)) "$r"
  wait_row 3 'The long chronicle of the harbour'
}

# The line mode, echo and signal flags of a list of stty settings; fails
# unless all three are on.
expect_modes_on() {  # what, stty -a output
  local got
  got=$(printf '%s\n' "$2" | tr ' ;' '\n\n' | grep -Ex -- '-?(icanon|echo|isig)' | sort | tr '\n' ' ')
  [ "$got" = "echo icanon isig " ] || fail "$1: the terminal modes were not restored: '$got'"
}

# The screen, the pointer and cursor state of the pane are the shell's again.
expect_screen_restored() {
  wait_for '^shell-before$' || fail "the shell's screen did not come back"
  [ "$(flag alternate_on)" = 0 ] || fail "still in the alternate screen"
  [ "$(flag mouse_any_flag)$(flag mouse_button_flag)$(flag mouse_standard_flag)" = 000 ] ||
    fail "mouse reports are still on"
  [ "$(flag cursor_flag)" = 1 ] || fail "the cursor is still hidden"
}

# After run_korvu: KORVU ended with the status, and its terminal's screen and
# modes are as they were before it started, read straight from the terminal.
expect_restored() {
  local status=$1
  # Nothing but the sh writes to the pane after KORVU; where its line starts
  # depends on the modes, which are checked below.
  wait_for "status=[0-9]+\$" || fail "KORVU did not end"
  wait_for "(^| )status=$status\$" 1 ||
    fail "exit status $(screen_text | grep -Eo 'status=[0-9]+$') instead of $status"
  expect_screen_restored
  expect_modes_on "after the end" "$(stty -a -F "$(flag pane_tty)")"
}

# After an end under the interactive shell of start_shell: as expect_restored,
# with the modes read by the shell. The shell adopts the modes a job leaves
# when it exits normally, so this holds only for such an end.
expect_shell_restored() {
  local status=$1
  wait_for "^status=$status\$" || fail "no exit status $status"
  expect_screen_restored
  type_line 'echo "modes=$(stty -a | tr " ;" "\n\n" | grep -Ex -- "-?(icanon|echo|isig)" | tr "\n" " ")end"'
  wait_for '^modes=(-?[a-z]+ )*end$' || fail "the shell did not report the modes"
  expect_modes_on "after the end" "$(screen_text | sed -En 's/^modes=((-?[a-z]+ )*)end$/\1/p')"
}

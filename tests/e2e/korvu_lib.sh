# Helpers for the end-to-end tests: KORVU runs in a shell inside a private tmux
# server at 80x25; the tests type keys, send mouse reports and read the pane.
# Sourced by each test with KORVU (the built program) and SRC (the source tree).
set -euo pipefail

KORVU=${1:?path of the korvu program}
SRC=${2:?source folder}
SKIP=77

[ -x "$KORVU" ] || { echo "SKIP: $KORVU is not built"; exit $SKIP; }
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit $SKIP; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvu_e2e.XXXXXX")
SOCKET="kv_e2e_$$"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
PANE_TERM=tmux-256color
infocmp "$PANE_TERM" >/dev/null 2>&1 || PANE_TERM=screen

cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1 || true
  # The pane's processes may still be ending and writing; the test's outcome
  # does not depend on the removal.
  for _ in 1 2 3 4 5; do rm -rf "$WORK" 2>/dev/null && break; sleep 0.1; done
  return 0
}
trap cleanup EXIT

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

# Starts an interactive shell in a fresh 80x25 pane, in $WORK.
start_shell() {
  cat >"$WORK/tmux.conf" <<CONF
set -g default-terminal "$PANE_TERM"
set -g status off
set -g escape-time 0
set -g history-limit 100
CONF
  tmux -L "$SOCKET" -u -f "$WORK/tmux.conf" new-session -d -s e2e -x 80 -y 25 -c "$WORK" \
    "env -i TERM=$PANE_TERM HOME=$WORK HISTFILE=/dev/null SKESP=$WORK PATH=/usr/bin:/bin LANG=C.UTF-8 \
     PS1='$ ' bash --norc --noprofile -i"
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

# Starts KORVU from the shell; the shell prints its exit status afterwards.
start_korvu() {
  type_line "echo shell-before; ./korvu $*; echo status=\$?"
  wait_for '^ Line: ' || fail "KORVU did not show an article"
}

# The process id of KORVU in the pane (the shell's child).
korvu_pid() {
  local shell
  shell=$(tmux -L "$SOCKET" display -p -t e2e '#{pane_pid}')
  for ((i = 0; i < 50; i++)); do
    local p
    p=$(cat /proc/"$shell"/task/*/children 2>/dev/null | tr ' ' '\n' | grep -v '^$' | head -1)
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
  screen_text | awk -v t="$1" '{ i = index($0, t); if (i) { print NR, i; exit } }'
}

# The shell's screen is back and the terminal is in the shell's modes.
expect_shell_restored() {
  local status=$1
  wait_for "^status=$status\$" || fail "no exit status $status"
  wait_for '^shell-before$' || fail "the shell's screen did not come back"
  [ "$(flag alternate_on)" = 0 ] || fail "still in the alternate screen"
  [ "$(flag mouse_any_flag)$(flag mouse_button_flag)$(flag mouse_standard_flag)" = 000 ] ||
    fail "mouse reports are still on"
  [ "$(flag cursor_flag)" = 1 ] || fail "the cursor is still hidden"
  type_line 'stty -a | tr " ;" "\n\n" | grep -Ex -- "-?(icanon|echo|isig)" | tr "\n" " "; echo'
  wait_for '^icanon isig echo $|^isig icanon echo $|icanon.*echo' ||
    fail "the terminal modes were not restored"
  screen_text | grep -Eq -- '-icanon|-echo |-isig' && fail "a terminal mode is still off"
  return 0
}

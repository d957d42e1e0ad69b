# shellcheck shell=bash
# Shared by the converter's end-to-end tests: a scratch folder, checks that
# count failures, and a tmux terminal of 80x25 for the key tests.
set -u
# shellcheck disable=SC2034 # used by the tests that source this file
VELLUMX="${KV_BIN_DIR:?}/vellumx"
WORK=$(mktemp -d)
SOCK="vlx$$"
failures=0
trap 'tmux -L "$SOCK" kill-server 2>/dev/null; chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK" 2>/dev/null || true' EXIT

# A time-out kills the script with SIGKILL, so no trap runs: a detached
# watcher ends every tmux server the script started once the script is gone.
setsid -f sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.5; done
  for s in "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/vlx$1"-*; do
    [ -S "$s" ] && tmux -L "${s##*/}" kill-server >/dev/null 2>&1
  done
  chmod -R u+w "$2" 2>/dev/null; rm -rf "$2"' watcher $$ "$WORK" </dev/null >/dev/null 2>&1

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

expect_eq() {  # what, got, want
  [ "$2" = "$3" ] || fail "$1: got [$2], want [$3]"
}

expect_file() {  # what, file, expected file
  cmp -s "$2" "$3" || fail "$1: $2 differs from $3"
}

# Runs a command with no controlling terminal (keys from stdin); prints its
# exit status after the output to the file $2.
run_no_tty() {  # stdin-file, out-file, command...
  local in=$1 out=$2
  shift 2
  setsid -w "$@" <"$in" >"$out" 2>&1
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# --- tmux -------------------------------------------------------------------
# Each terminal has a server of its own, so that one going away never meets the next.
terminals=0
tmux_start() {  # folder, shell command
  terminals=$((terminals + 1))
  SOCK="vlx$$-$terminals"
  tmux -L "$SOCK" -f /dev/null new-session -d -x 80 -y 25 -s t -c "$1" "$2"
}
tmux_screen() { tmux -L "$SOCK" capture-pane -p -t t; }
tmux_keys() { tmux -L "$SOCK" send-keys -t t "$@"; }
tmux_stop() { tmux -L "$SOCK" kill-server 2>/dev/null || true; }

# Waits (up to 10 s) until the screen holds the pattern.
tmux_wait_for() {  # grep pattern
  local _
  for _ in $(seq 100); do
    tmux_screen | grep -q -- "$1" && return 0
    sleep 0.1
  done
  fail "screen never showed [$1]:"
  tmux_screen >&2
  return 1
}

# Waits (up to 10 s) until the program in the pane sits in a wait: it has
# slept at three looks in a row, so it has taken all it was given so far.
tmux_wait_idle() {
  local shell pid calm=0
  shell=$(tmux -L "$SOCK" display -p -t t '#{pane_pid}')
  for _ in $(seq 100); do
    pid=$(awk -v p="$shell" '$4 == p { print $1; exit }' /proc/[0-9]*/stat 2>/dev/null)
    if [ -n "$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = S ]; then
      calm=$((calm + 1))
      [ "$calm" -ge 3 ] && return 0
    else
      calm=0
    fi
    sleep 0.1
  done
  fail "the program never came to a wait"
  return 1
}

# The shell command that runs a program, then reports its status and whether
# the terminal's line mode and echo came back.
report_after() {  # program
  echo "$1; echo \"status=\$?\"; echo \"modes=\$(stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' ')\"; sleep 600"
}

# True when FOLDER holds a conversion's spare file (README!.$ followed by more).
has_spare() {
  compgen -G "$1/README!.\$*" >/dev/null
}

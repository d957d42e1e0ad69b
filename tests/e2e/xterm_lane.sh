#!/usr/bin/env bash
# KORVU in a real, stock xterm (UTF-8, no resources of ours) on a virtual X
# display, driven by xdotool as a person would: a click on a link follows it,
# Esc comes back, Alt+D ends KORVU with status 0, and the terminal's meta and
# mouse modes are left as they were found. Skips (status 77, with the reason)
# where the display cannot start.
#   xterm_lane.sh KORVU SRC
set -euo pipefail
KORVU=${1:?path of the korvu program}
SRC=${2:?source folder}

[ -x "$KORVU" ] || { echo "FAIL: $KORVU is not built"; exit 1; }
for tool in Xvfb xterm xdotool; do
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool is not installed (scripts/deps.sh installs it)"; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvu_xterm.XXXXXX")
XVFB_PID="" XTERM_PID=""
cleanup() {
  if [ -n "$XTERM_PID" ]; then kill "$XTERM_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$WORK"
  return 0
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
# A time-out kills this script with SIGKILL, so no trap runs: a detached
# watcher ends the display (and with it the xterm) once the script is gone.
setsid -f sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 0.5; done
  kill "$2" 2>/dev/null; sleep 1; rm -rf "$3"' watcher $$ "$XVFB_PID" "$WORK" \
  </dev/null >/dev/null 2>&1
for ((i = 0; i < 100; i++)); do
  [ -s "$WORK/display" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || break
  sleep 0.1
done
[ -s "$WORK/display" ] ||
  skip "the virtual X display did not start: $(tail -n 3 "$WORK/xvfb.log" | tr '\n' ' ')"
DISPLAY=":$(head -n 1 "$WORK/display")"
export DISPLAY

cp "$KORVU" "$WORK/korvu"
cp "$SRC/data/EKLA.DAT" "$WORK/EKLA.DAT"

# What runs in the xterm: the modes the terminal reports (DECRQM) before and
# after KORVU, and KORVU's exit status, each into a file.
cat >"$WORK/lane.sh" <<'LANE'
cd "$(dirname "$0")"
modes() {  # file
  local m r out=""
  stty raw -echo
  for m in 1034 1036 1000 1002 1003 1006; do
    printf '\033[?%s$p' "$m"
    r=""
    IFS= read -r -s -t 2 -d y r || true
    r=${r#*;}
    out+="$m=${r%\$*} "
  done
  stty sane
  echo "$out" >"$1.tmp"
  mv "$1.tmp" "$1"
}
modes modes-before
echo $$ >lane.pid
./korvu
echo $? >status.tmp
mv status.tmp status
modes modes-after
exec sleep 600
LANE

# A stock xterm: only its own defaults, none of the user's resources.
env -i DISPLAY="$DISPLAY" HOME="$WORK" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  xterm -u8 -name kvlane -title kvlane -geometry 80x25+0+0 -e bash "$WORK/lane.sh" \
  >"$WORK/xterm.log" 2>&1 &
XTERM_PID=$!

wait_file() {  # file, tenths of a second
  for ((i = 0; i < ${2:-100}; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_file "$WORK/modes-before" ||
  fail "the xterm did not start or did not answer: $(tail -n 3 "$WORK/xterm.log" | tr '\n' ' ')"
grep -q '1036=[12] ' "$WORK/modes-before" ||
  fail "the xterm does not report its Alt mode: $(cat "$WORK/modes-before")"
wait_file "$WORK/lane.pid" || fail "KORVU was not started"

korvu_pid() {
  cat /proc/"$(cat "$WORK/lane.pid")"/task/*/children 2>/dev/null | tr ' ' '\n' | grep -v '^$' | head -1
}
for ((i = 0; i < 50; i++)); do
  KPID=$(korvu_pid)
  [ -n "$KPID" ] && break
  sleep 0.1
done
[ -n "$KPID" ] || fail "KORVU is not running in the xterm"

# Waits until KORVU has used no processor time for half a second: it has done
# what it was given and waits for keys (the clock costs it next to nothing).
wait_idle() {
  local last="" now same=0
  for ((i = 0; i < 150; i++)); do
    now=$(awk '{ print $14 + $15 }' /proc/"$KPID"/stat 2>/dev/null) || return 0
    if [ "$now" = "$last" ]; then
      ((++same >= 5)) && break
    else
      same=0
    fi
    last=$now
    sleep 0.1
  done
  sleep 0.3  # and the xterm has drawn what it was sent
}
# Its first article is drawn and its terminal modes are set.
wait_idle

WIN=$(xdotool search --sync --name '^kvlane$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$WIN")"
# The cell grid inside xterm's border of 2 pixels.
CELL_W=$(((WIDTH - 4) / 80))
CELL_H=$(((HEIGHT - 4) / 25))
cell_xy() {  # column row (1-based) -> the pixel at the middle of the cell
  echo "$((X + 2 + ($1 - 1) * CELL_W + CELL_W / 2)) $((Y + 2 + ($2 - 1) * CELL_H + CELL_H / 2))"
}
alive() { kill -0 "$KPID" 2>/dev/null && [ ! -e "$WORK/status" ]; }

# The index: "How to read this magazine" starts at column 8 of row 10. With
# the pointer on it, keys go to the xterm.
read -r px py <<<"$(cell_xy 14 10)"
xdotool mousemove "$px" "$py"
wait_idle
xdotool click 1
wait_idle
alive || fail "KORVU ended after the click on a link"
# At the index, Esc would end KORVU; in the article it only goes back.
xdotool key Escape
wait_idle
sleep 0.5
alive || fail "the click did not follow the link (Esc ended KORVU at the index)"

xdotool key alt+d
wait_file "$WORK/status" 50 || fail "Alt+D did not end KORVU"
[ "$(cat "$WORK/status")" = 0 ] || fail "Alt+D ended KORVU with status $(cat "$WORK/status")"

wait_file "$WORK/modes-after" || fail "the terminal did not answer after KORVU ended"
before=$(cat "$WORK/modes-before")
after=$(cat "$WORK/modes-after")
[ "$after" = "$before" ] || fail "the terminal's modes were '$before' and are '$after'"
for m in 1036 1000 1002 1003 1006; do
  case " $after" in
    *" $m=2 "*) ;;
    *) fail "mode $m is not off after the end: $after" ;;
  esac
done
echo "modes: $after"
echo PASS

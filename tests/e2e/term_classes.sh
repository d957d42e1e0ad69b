#!/usr/bin/env bash
# Links, the link selected with Tab and the status fields stay distinguishable
# on each class of terminal (256, 8 and no colours), read from the cells'
# attributes as the terminal shows them: on the sample magazine and on a small
# magazine whose plain text is bright.
#   term_classes.sh KORVU SRC TERM
source "$(dirname "$0")/korvu_lib.sh"
TERM_TYPE=${3:?terminal type}
infocmp "$TERM_TYPE" >/dev/null 2>&1 || fail "no description of the terminal type $TERM_TYPE"

# Every cell of a capture (capture-pane -e, on standard input) as "row column
# look", the look being colours and effects. The capture holds only changes of
# the look, carried from one row to the next: the rows are read in order.
cell_looks() {
  LC_ALL=C awk '
    function reset() { fg = "d"; bg = "d"; bold = dim = ital = ul = blink = rev = 0 }
    function sgr(p,   a, n, k, v) {
      if (p == "") p = "0"
      n = split(p, a, ";")
      for (k = 1; k <= n; k++) {
        v = a[k]; sub(/:.*/, "", v); v += 0
        if (v == 0) reset()
        else if (v == 1) bold = 1
        else if (v == 2) dim = 1
        else if (v == 3) ital = 1
        else if (v == 4) ul = 1
        else if (v == 5) blink = 1
        else if (v == 7) rev = 1
        else if (v == 22) bold = dim = 0
        else if (v == 23) ital = 0
        else if (v == 24) ul = 0
        else if (v == 25) blink = 0
        else if (v == 27) rev = 0
        else if (v >= 30 && v <= 37) fg = v - 30
        else if (v >= 90 && v <= 97) fg = v - 82
        else if (v == 39) fg = "d"
        else if (v >= 40 && v <= 47) bg = v - 40
        else if (v >= 100 && v <= 107) bg = v - 92
        else if (v == 49) bg = "d"
        else if (v == 38 || v == 48) {
          x = ""
          if (a[k + 1] == 5) { x = a[k + 2]; k += 2 }
          else if (a[k + 1] == 2) { x = a[k + 2] "," a[k + 3] "," a[k + 4]; k += 4 }
          if (v == 38) fg = x; else bg = x
        }
      }
    }
    BEGIN { reset() }
    {
      line = $0; n = length(line); col = 0; i = 1
      while (i <= n) {
        c = substr(line, i, 1)
        if (c == "\033" && substr(line, i + 1, 1) == "[") {
          j = i + 2; p = ""
          while (j <= n && substr(line, j, 1) ~ /[0-9;:]/) { p = p substr(line, j, 1); j++ }
          if (substr(line, j, 1) == "m") sgr(p)
          i = j + 1
          continue
        }
        # A UTF-8 continuation byte belongs to the cell before.
        if (c < "\200" || c >= "\300") {
          col++
          print NR, col, fg "/" bg "/" bold dim ital ul blink rev
        }
        i++
      }
    }'
}

RAW="" LOOKS=""
# The pane's text and looks from one capture, taken once every given text is
# on the screen and two captures in a row agree (a screen being drawn is not
# compared).
snapshot() {
  local t ok last=""
  for ((n = 0; n < 100; n++)); do
    RAW=$(tmux -L "$SOCKET" capture-pane -t e2e -p -e)
    # A screen still being drawn differs from the capture before it.
    ok=1
    [ "$RAW" = "$last" ] || ok=0
    last=$RAW
    for t in "$@"; do
      [ "$(plain_text | grep -cF -- "$t")" -gt 0 ] || { ok=0; break; }
    done
    [ "$ok" = 1 ] && break
    sleep 0.05
  done
  LOOKS=$(printf '%s\n' "$RAW" | cell_looks)
}
plain_text() { printf '%s\n' "$RAW" | sed 's/\x1b\[[0-9;:]*m//g'; }
look_at() {  # row column, from the last snapshot
  # awk reads to the end, so printf never writes into a closed pipe (pipefail).
  printf '%s\n' "$LOOKS" | awk -v r="$1" -v c="$2" '$1 == r && $2 == c && !seen { print $3; seen = 1 }'
}
# Row and column (in characters) of a text's first appearance in the last
# snapshot, or a failure.
place_of() {
  local at
  at=$(plain_text | LC_ALL=C awk -v t="$1" '{
    i = index($0, t)
    if (!i || seen) next
    col = 1
    for (k = 1; k < i; k++) { c = substr($0, k, 1); if (c < "\200" || c >= "\300") col++ }
    print NR, col
    seen = 1
  }')
  [ -n "$at" ] || fail "'$1' is not on the screen"
  echo "$at"
}
expect_differ() {  # what, place a, place b (each "row column")
  local a b
  a=$(look_at $2)
  b=$(look_at $3)
  [ -n "$a" ] && [ -n "$b" ] || fail "$1: no look read at $2 or $3"
  [ "$a" != "$b" ] || fail "$1: both look '$a' on $TERM_TYPE"
}
# Presses Tab and waits until the cell's look changes; fails if it never does.
tab_until_changed() {  # place
  local before
  before=$(look_at $1)
  keys Tab
  for ((i = 0; i < 100; i++)); do
    snapshot
    [ "$(look_at $1)" != "$before" ] && return 0
    sleep 0.05
  done
  fail "the link at $1 looks as before after Tab on $TERM_TYPE ('$before')"
}

start_in() {  # folder
  stop_server
  cat >"$WORK/tmux.conf" <<CONF
set -g default-terminal "$PANE_TERM"
set -g status off
set -g escape-time 0
CONF
  tmux -L "$SOCKET" -u -f "$WORK/tmux.conf" new-session -d -s e2e -x 80 -y 25 -c "$1" \
    "$PANE_ENV TERM=$TERM_TYPE sh -c './korvu; echo status=\$?; exec sleep 600'"
  # Terminals without a mouse get a message first.
  wait_for '^ Line: |Mouse not found' || fail "KORVU did not start on $TERM_TYPE"
  if screen_text | grep -q 'Mouse not found'; then keys Space; fi
  wait_for '^ Line: ' || fail "KORVU did not show an article on $TERM_TYPE"
}

# --- The sample magazine -----------------------------------------------------
prepare
start_in "$WORK"
wait_for 'E K L A   # 9' || fail "the index is not shown"
snapshot "How to read this magazine" "Markup showcase" "keys and mouse" "Credits"
first=$(place_of "How to read this magazine")
second=$(place_of "Markup showcase")
text=$(place_of "keys and mouse")
expect_differ "a link of the index and the text beside it" "$first" "$text"
expect_differ "the status line and the article" "1 3" "$text"
expect_differ "the key help and the article" "25 3" "$text"

tab_until_changed "$first"
expect_differ "the selected link and the next link" "$first" "$second"

keys Enter
wait_for '^ Keys' || fail "Enter did not follow the selected link"
keys End
wait_for 'back to the main menu' || fail "the article's last line is not shown"
snapshot "markup showcase, or back to the main menu"
menu=$(place_of "main menu")
read -r mrow mcol <<<"$menu"
expect_differ "'main menu' and the words before it" "$menu" "$mrow $((mcol - 4))"
markup=$(place_of "markup showcase")
tab_until_changed "$markup"
expect_differ "the selected link and the other link" "$markup" "$menu"
keys Escape
wait_for 'E K L A   # 9' || fail "Esc did not go back to the index"
keys Escape
wait_for '^status=0$' || fail "KORVU did not end with status 0"

# --- A small magazine whose plain text is bright ------------------------------
SMALL="$WORK/small"
mkdir "$SMALL"
cp "$KORVU" "$SMALL/korvu"
{
  printf '\376index\376\r\n'
  printf ' \3705Bright words, \370LNKone\370the first link\370LKE and more words.\r\n'
  printf ' \3705Then \370LNKtwo\370the second link\370LKE, bright as well.\r\n'
  printf '\376one\376\r\n The first article.\r\n'
  printf '\376two\376\r\n The second article.\r\n'
} >"$SMALL/EKLA.DAT"
start_in "$SMALL"
wait_for 'Bright words' || fail "the small index is not shown"
snapshot "the first link" "the second link" "bright as well"
one=$(place_of "the first link")
two=$(place_of "the second link")
words=$(place_of "Bright words")
expect_differ "a link and the bright text before it" "$one" "$words"
read -r orow ocol <<<"$one"
expect_differ "a link and the bright text after it" "$one" "$orow $((ocol + 16))"
plain=$(look_at $one)
tab_until_changed "$one"
expect_differ "the selected link and the other link" "$one" "$two"
# The selection moves on: the first link looks as it did before.
keys Tab
for ((i = 0; i < 100; i++)); do
  snapshot
  [ "$(look_at $one)" = "$plain" ] && break
  sleep 0.05
done
[ "$(look_at $one)" = "$plain" ] || fail "the first link kept the selection's look after Tab"
expect_differ "the second link selected and the first" "$two" "$one"
keys Enter
wait_for 'The second article' || fail "Enter did not follow the second link"
keys M-d
wait_for '^status=0$' || fail "Alt+D did not end KORVU with status 0"
echo PASS

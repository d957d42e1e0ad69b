#!/usr/bin/env bash
# README!.EXE on a terminal: 23-line pages with a silent key wait after each
# page and after the last line; an extended key ends two waits; Ctrl+C ends
# with ^C and 255; the terminal gets its line mode and echo back.
source "$(dirname "$0")/converter_lib.sh"
cd "$WORK" || exit 1
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

lines() {  # count, file
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "line %d\r\n", i }' >"$2"
}

# Makes a README!.EXE of the text in its own folder.
make_viewer() {  # folder, text file
  mkdir -p "$1"
  (cd "$1" && "$VELLUMX" "$WORK/$2" >/dev/null) || fail "conversion of $2"
}

# Starts README!.EXE of a folder in a fresh terminal, run from another folder.
start_viewer() {  # folder
  tmux_stop
  mkdir -p "$WORK/cwd"
  tmux_start "$WORK/cwd" "$(report_after "'$WORK/$1/README!.EXE'")"
}

# The program is seen waiting for a key first, so a program that would end on
# its own has had its chance to.
expect_still_waiting() {  # what
  tmux_wait_idle
  tmux_screen | grep -q 'status=' && fail "$1: the program ended early"
}

expect_end() {  # what, status
  tmux_wait_for "status=$2" || fail "$1: no end with status $2"
  tmux_wait_for "modes=.*echo"
  tmux_screen | grep -q -- 'modes=icanon echo' || fail "$1: terminal modes not restored"
}

# 23 lines: the whole text, one wait, end.
lines 23 t23 && make_viewer v23 t23
start_viewer v23
tmux_wait_for "^line 23" && expect_still_waiting "23 lines"
tmux_keys q
expect_end "23 lines" 0
tmux_screen | grep -q '^q' && fail "23 lines: the key was echoed"

# 24 lines: 23 lines and a wait, the 24th and a wait, end.
lines 24 t24 && make_viewer v24 t24
start_viewer v24
tmux_wait_for "^line 23" && expect_still_waiting "24 lines, first page"
tmux_screen | grep -q '^line 24' && fail "24 lines: the 24th line came before the key"
tmux_keys Space
tmux_wait_for "^line 24" && expect_still_waiting "24 lines, last wait"
tmux_keys Enter
expect_end "24 lines" 0

# A last line without CR LF is shown whole, then the final wait.
printf 'first\r\nthe last line' >tlast && make_viewer vlast tlast
start_viewer vlast
tmux_wait_for "^the last line" && expect_still_waiting "no final CR LF"
tmux_keys x
expect_end "no final CR LF" 0

# An extended key gives two key codes: it ends both waits of the 24 lines.
start_viewer v24
tmux_wait_for "^line 23" && expect_still_waiting "extended key"
tmux_keys Down
expect_end "extended key" 0

# A lone Esc is one key: it ends only the first wait.
start_viewer v24
tmux_wait_for "^line 23"
tmux_keys Escape
tmux_wait_for "^line 24" && expect_still_waiting "Esc"
tmux_keys Escape
expect_end "Esc" 0

# Ctrl+C at a wait: ^C and status 255.
start_viewer v24
tmux_wait_for "^line 23"
tmux_keys C-c
expect_end "Ctrl+C" 255
tmux_screen | grep -q '^\^C' || fail "Ctrl+C: no ^C shown"

# The converter on a terminal: it writes lines and leaves the terminal as it was.
tmux_stop
tmux_start "$WORK/v23" "$(report_after "'$VELLUMX' '$WORK/t23'")"
expect_end "converter" 0
tmux_screen | grep -q 'bitte warten\.\.\.ok' || fail "converter: no ok"

# What a text holds never reaches the terminal as a control sequence: a title
# request and a colour change show as the escape byte's glyph and text. Code
# page 437 box lines and a UTF-8 text show as their characters.
u8() { printf '%b' "$1"; }  # UTF-8 from octal escapes, whatever the locale
ESCG=$(u8 '\342\206\220')  # the glyph of ESC
printf '\033]2;owned\007title\r\n\033[31mred\033[0m\r\n' >tesc && make_viewer vesc tesc
start_viewer vesc
tmux_wait_for "mred"
title=$(tmux -L "$SOCK" display -p -t t '#{pane_title}')
[ "$title" = owned ] && fail "escape sequence: the text set the pane's title"
tmux_screen | grep -qF "${ESCG}]2;owned" || fail "escape sequence: no glyph for ESC"
tmux_screen | grep -qF "${ESCG}[31mred${ESCG}[0m" || fail "escape sequence: colour not shown as text"
tmux_keys q
expect_end "escape sequence" 0
printf '\311\315\273\r\n\272\202t\202\272\r\n\310\315\274\r\n' >tbox && make_viewer vbox tbox
start_viewer vbox
tmux_wait_for "^$(u8 '\342\225\232\342\225\220\342\225\235')"
tmux_screen | grep -qx "$(u8 '\342\225\224\342\225\220\342\225\227')" || fail "box: top line"
tmux_screen | grep -qx "$(u8 '\342\225\221\303\251t\303\251\342\225\221')" || fail "box: accented letters"
tmux_keys q
expect_end "box" 0
printf '\303\251t\303\251 \342\202\254 \346\274\242\345\255\227\n' >tutf && make_viewer vutf tutf
start_viewer vutf
tmux_wait_for "^$(u8 '\303\251t\303\251 \342\202\254 \346\274\242\345\255\227')"
tmux_keys q
expect_end "UTF-8" 0

# A text that is a FIFO no one writes: the converter waits for it, and Ctrl+C
# ends the wait with ^C and 255, its spare file removed.
mkdir -p vfifo && mkfifo vfifo/fifo
tmux_stop
tmux_start "$WORK/vfifo" "$(report_after "'$VELLUMX' fifo")"
tmux_wait_for "bitte warten"
for _ in $(seq 100); do has_spare vfifo && break; sleep 0.1; done
has_spare vfifo || fail "FIFO: no spare while waiting"
tmux_keys C-c
expect_end "FIFO wait" 255
tmux_screen | grep -q 'warten\.\.\.^C$' || fail "FIFO wait: no ^C shown"
has_spare vfifo && fail "FIFO wait: the spare was left"
[ -e 'vfifo/README!.EXE' ] && fail "FIFO wait: README!.EXE was made"

finish

#!/usr/bin/env bash
# The line editor and its history with the real program in tmux, at the
# prompt for the data file (EKLA.DAT missing, SKESP naming the test's folder):
#   recall  a name refused in one run comes back with Up in the next; F7 lists
#           it with its title on row 1, Enter puts the screen back, and Esc in
#           the list leaves the program with the terminal restored
#   keys    the editing, template and history keys as tmux sends them
#   fifo    a FIFO SKESP.KEY: the prompt comes (the FIFO is never read), the
#           history works for the run, and the FIFO is still there after it
#   link    a SKESP.KEY that links elsewhere: the history goes to the file
#           it points to, the link stays a link, and a private file stays private
source "$(dirname "$0")/korvu_lib.sh"
mode=${3:?mode}
QUESTION='Filename with path of Ekla data\? \[ESC=DOS\]:'
TITLE_DOS='Select an entry \[↑,↓,PGUP,PGDN,HOME,END\] \+ press <CR> \[<ESC>=back to DOS\]'

prepare
rm "$WORK/EKLA.DAT"
start_shell

start_prompt() {
  rm -f "$WORK/KORVU.IDX"
  type_line "echo shell-before; ./korvu; echo status=\$?"
  wait_for "$QUESTION" || fail "no prompt for the data file"
}

# The field: the row below the question.
field_row() { screen_text | grep -nE "$QUESTION" | tail -1 | cut -d: -f1 | awk '{ print $1 + 1 }'; }
expect_field() {
  local want=$1 r
  r=$(field_row)
  for ((i = 0; i < 100; i++)); do
    [ "$(row "$r" | sed 's/ *$//')" = "$want" ] && return 0
    sleep 0.05
  done
  fail "field is '$(row "$r")', not '$want'"
}

history_count() { od -An -tu1 -j8 -N1 "$WORK/SKESP.KEY" | tr -d ' '; }

case "$mode" in
  recall)
    start_prompt
    keys -l "nothere.dat"
    keys Enter
    wait_for 'Ekla text file NOTHERE\.DAT not found or empty' || fail "the name was not tried"
    wait_for "$QUESTION" || fail "no second prompt"
    keys Escape
    expect_shell_restored 0
    [ "$(stat -c %s "$WORK/SKESP.KEY")" = 1274 ] || fail "no history file of 1274 bytes"
    type_line clear
    wait_for '^\$ ?$' || fail "the shell did not clear"

    start_prompt
    keys Up
    expect_field 'NOTHERE.DAT'
    before=$(screen_text)
    keys F7
    wait_row 1 "^$TITLE_DOS"
    wait_row 2 '^1:   NOTHERE\.DAT$'
    keys Enter
    wait_for "$QUESTION" || fail "the screen did not come back"
    [ "$(screen_text)" = "$before" ] || fail "the screen after the list differs from before"
    keys F7
    wait_row 1 "^$TITLE_DOS"
    keys Escape
    expect_shell_restored 0
    ;;
  keys)
    start_prompt
    keys -l "abc def";                     expect_field 'ABC DEF'
    keys Home DC;                          expect_field 'BC DEF'
    keys End BSpace;                       expect_field 'BC DE'
    keys F1;                               expect_field 'BC DEF'    # the template kept the byte
    keys C-Left C-End;                     expect_field 'BC'
    keys -l "xyz";                         expect_field 'BC XYZ'
    keys C-Left Left IC; keys -l "q"; keys IC
    expect_field 'BCQ XYZ'
    keys C-Home;                           expect_field ' XYZ'
    keys End; keys -l "1";                 expect_field ' XYZ1'
    keys Home F4; keys -l "z";             expect_field 'Z1'
    keys End BSpace BSpace F2; keys -l "1"; expect_field 'Z'
    keys F3;                               expect_field 'Z1'
    keys Home C-Right;  keys -l "9";       expect_field 'Z19'
    keys F5                                # stored; the line stays
    keys Home C-End;                       expect_field ''
    keys PPage;                            expect_field 'Z19'
    keys End; keys -l "x"; keys F5;        expect_field 'Z19X'
    keys PPage;                            expect_field 'Z19'
    keys NPage;                            expect_field 'Z19X'
    keys Home C-End F9
    wait_for ' Line number:' || fail "no number prompt"
    keys -l "1"; keys Enter;               expect_field 'Z19'
    keys Home C-End; keys -l "z"; keys F8; expect_field 'Z19'
    keys M-F7 Home C-End Up;               expect_field ''
    keys Escape
    expect_shell_restored 0
    [ "$(history_count)" = 0 ] || fail "Alt+F7 did not clear the history (count $(history_count))"
    ;;
  fifo)
    mkfifo "$WORK/SKESP.KEY"
    start_prompt
    keys -l "nothere.dat"
    keys Enter
    wait_for 'Ekla text file NOTHERE\.DAT not found or empty' || fail "the name was not tried"
    wait_for "$QUESTION" || fail "no second prompt"
    keys Up
    expect_field 'NOTHERE.DAT'
    keys Home C-End
    expect_field ''
    keys Escape
    expect_shell_restored 0
    [ -p "$WORK/SKESP.KEY" ] || fail "SKESP.KEY is no longer a FIFO"
    ;;
  link)
    mkdir "$WORK/keep"
    ln -s keep/hist.key "$WORK/SKESP.KEY"
    for name in first.dat second.dat; do
      start_prompt
      keys -l "$name"
      keys Enter
      wait_for 'not found or empty' || fail "$name was not tried"
      wait_for "$QUESTION" || fail "no second prompt"
      keys Escape
      expect_shell_restored 0
      [ -L "$WORK/SKESP.KEY" ] || fail "SKESP.KEY is no longer a link after $name"
      [ "$(stat -c %s "$WORK/keep/hist.key")" = 1274 ] || fail "keep/hist.key did not get the history"
      chmod 600 "$WORK/keep/hist.key"
      type_line clear
      wait_for '^\$ ?$' || fail "the shell did not clear"
    done
    [ "$(od -An -tu1 -j8 -N1 "$WORK/keep/hist.key" | tr -d ' ')" = 2 ] || fail "not both lines kept"
    [ "$(stat -c %a "$WORK/keep/hist.key")" = 600 ] || fail "the mode 600 was not kept"
    ! compgen -G "$WORK/keep/*\$*" >/dev/null && ! compgen -G "$WORK/*\$*" >/dev/null || fail "a spare file was left"
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo PASS

#!/usr/bin/env bash
# ^P W with LPT1 naming a file: the file gets the chronicle's visible text
# with the data file's CR LF line ends. With LPT1 naming nothing that works
# the dialog says "Printer not ready".
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_shell

# The chronicle as it shows: its lines without the markup codes, CR LF each.
# Its first line is the empty rest of the header line.
{
  printf '\r\n'
  LC_ALL=C sed -n '/\xfechronicle\xfe/,/\xfewide\xfe/p' "$WORK/EKLA.DAT" |
    LC_ALL=C sed -e '1d;$d' -e 's/\r$//' -e 's/\xf8LNK[^\xf8]*\xf8//g' -e 's/\xf8LKE//g' \
      -e 's/\xf8.//g' -e 's/$/\r/'
} >"$WORK/expected.prn"

start_chronicle() {
  wait_for '^ Line: ' || fail "KORVU did not show an article"
  open_chronicle
}

type_line "echo shell-before; LPT1=printed.prn ./korvu; echo status=\$?"
start_chronicle
keys C-p
wait_row 2 '^Print whole file: W$'
wait_row 4 "^Oops - don't print anything: N$"
keys w
wait_row 3 'The long chronicle of the harbour'  # the dialog has ended
[ -f "$WORK/printed.prn" ] || fail "nothing was printed"
cmp -s "$WORK/printed.prn" "$WORK/expected.prn" ||
  fail "the printed text differs: $(cmp "$WORK/printed.prn" "$WORK/expected.prn" 2>&1 | head -1)"
# A second job is appended.
keys C-p
wait_row 2 '^Print whole file: W$'
keys s
wait_row 3 'The long chronicle of the harbour'
[ "$(stat -c %s "$WORK/printed.prn")" -gt "$(stat -c %s "$WORK/expected.prn")" ] ||
  fail "the screen print was not appended"
keys M-d
wait_for '^status=0$' || fail "KORVU did not end"

type_line "clear; LPT1=$WORK/no/such/folder/x.prn ./korvu; echo status=\$?"
start_chronicle
keys C-p
wait_row 2 '^Print whole file: W$'
keys w
wait_for '^Printer not ready' || fail "no 'Printer not ready'"
wait_for '^---> Press any key to continue \(<ESC>=DOS\)' || fail "no continue prompt"
keys Space
wait_row 3 'The long chronicle of the harbour'
[ ! -e "$WORK/no" ] || fail "a printer folder was made"
keys M-d
wait_for '^status=0$' || fail "KORVU did not end"

type_line "clear; echo shell-before; LPT1='|kv-no-such-printer-command' ./korvu; echo status=\$?"
start_chronicle
keys C-p
wait_row 2 '^Print whole file: W$'
keys s
wait_for '^Printer error 152' || fail "no printer error for a command that cannot start"
wait_for '^Printer not ready' || fail "no 'Printer not ready' for a command that cannot start"
answer_reports 'The long chronicle of the harbour'
keys M-d
expect_shell_restored 0
echo PASS

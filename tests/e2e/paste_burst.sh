#!/usr/bin/env bash
# A paste of 200 characters at the prompt for the data file reaches the
# program whole: the field takes all it can hold.
source "$(dirname "$0")/korvu_lib.sh"
prepare
rm "$WORK/EKLA.DAT"
start_shell
type_line "echo shell-before; ./korvu; echo status=\$?"
wait_for 'Filename with path of Ekla data\? \[ESC=DOS\]:' || fail "no prompt for the data file"
text=""
for ((i = 0; ${#text} < 200; i++)); do text+="p$((i % 10))abcdefgh"; done
text=${text:0:200}
keys -l "$text"
keys Enter
# The field holds 75 characters on its own row; a burst that lost keys would
# give it only the 15 the BIOS buffer holds.
name=""
for ((i = 0; i < 100; i++)); do
  name=$(screen_text | tr -d '\n' | sed -nE 's/.*Ekla text file ([^ ]+) not found or empty.*/\1/p')
  # The message about the missing EKLA.DAT may still be on the screen.
  [ -n "$name" ] && [[ $name != */EKLA.DAT ]] && break
  name=""
  sleep 0.05
done
[ -n "$name" ] || fail "no message naming the typed file"
[ "${name^^}" = "$(echo "${text:0:${#name}}" | tr a-z A-Z)" ] || fail "the field holds '$name'"
((${#name} == 75)) || fail "the field got only ${#name} characters of the paste: '$name'"
keys Escape
expect_shell_restored 0
echo PASS

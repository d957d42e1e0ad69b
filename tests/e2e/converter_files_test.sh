#!/usr/bin/env bash
# VELLUMX on real files: README!.EXE is the executable followed by the text,
# it pages the text from any folder, and every failure has its exit status.
source "$(dirname "$0")/converter_lib.sh"
cd "$WORK" || exit 1
CRLF=$'\r\n'
BANNER=" VELLUMX converter by the Ekla #9 crew 14.9.97$CRLF$CRLF"
WORKING=" README!.EXE wird erstellt, bitte warten..."

# Usage without a parameter.
"$VELLUMX" >out.bin
expect_eq "usage status" "$?" 0
printf '%s usage: VELLUMX.EXE <textfile> \r\n\r\n' "$BANNER" >want.bin
expect_file "usage text" out.bin want.bin

# A conversion: the executable byte for byte, then the text.
printf 'first\r\nsecond\r\n' >notes.txt
"$VELLUMX" notes.txt >out.bin
expect_eq "convert status" "$?" 0
printf '%s%sok\r\n' "$BANNER" "$WORKING" >want.bin
expect_file "convert text" out.bin want.bin
cat "$VELLUMX" notes.txt >want.exe
expect_file "README!.EXE" 'README!.EXE' want.exe
[ -x 'README!.EXE' ] || fail "README!.EXE is not executable"

# Started from another folder, it still shows its own text.
mkdir -p elsewhere
(cd elsewhere && run_no_tty /dev/null ../out.bin ../'README!.EXE')
expect_eq "viewer status" "$?" 0
printf 'first\r\nsecond\r\n' >want.bin
expect_file "viewer from another folder" out.bin want.bin
[ -n "$(ls -A elsewhere)" ] && fail "the viewer wrote into the current folder"
# A folder with a README!.EXE of its own: the one started is paged, not that one.
mkdir -p beside
printf 'other text\r\n' >beside/other.txt
(cd beside && "$VELLUMX" other.txt >/dev/null && run_no_tty /dev/null ../out.bin ../'README!.EXE')
expect_eq "viewer beside another README!.EXE status" "$?" 0
expect_file "viewer beside another README!.EXE" out.bin want.bin

# Texts without line ends, ending in CR, with every byte value but CR.
view_case() {  # what, text file, expected output file
  "$VELLUMX" "$2" >/dev/null || fail "$1: conversion failed"
  run_no_tty /dev/null out.bin ./'README!.EXE'
  expect_eq "$1 status" "$?" 0
  expect_file "$1" out.bin "$3"
}
printf 'no line end' >t1; printf 'no line end\r\n' >w1
view_case "no line end" t1 w1
printf 'a\r\nlast\r' >t2; printf 'a\r\nlast\r\n' >w2
view_case "CR at the end" t2 w2
# Bytes 0-12, 14-31 and 128-255 in lines of at most 78.
printf '\000\001\002\003\007\010\011\012\033\037 \200\201\260\333\376\377\r\n' >t3
# Every byte but BEL, BS, CR and LF is its code page 437 glyph, as UTF-8.
printf ' \342\230\272\342\230\273\342\231\245\007\010\342\227\213\r\n' >w3
printf '\342\206\220\342\226\274 \303\207\303\274\342\226\221\342\226\210\342\226\240\302\240\r\n' >>w3
view_case "control and high bytes" t3 w3
# A UTF-8 text shows its characters.
printf '\303\251t\303\251 \346\274\242\345\255\227 \360\237\230\200\n' >t6
printf '\303\251t\303\251 \346\274\242\345\255\227 \360\237\230\200\r\n' >w6
view_case "UTF-8 text" t6 w6
# Linux and old Mac line ends: LF alone and CR alone end a line too.
printf 'first\nsecond\n\nlast' >t4; printf 'first\r\nsecond\r\n\r\nlast\r\n' >w4
view_case "LF line ends" t4 w4
printf 'first\rsecond\r' >t5; printf 'first\r\nsecond\r\n' >w5
view_case "CR line ends" t5 w5

# An empty text: README!.EXE is exactly the executable; it shows nothing and ends well.
: >empty.txt
"$VELLUMX" empty.txt >/dev/null
expect_eq "empty size" "$(stat -c %s 'README!.EXE')" "$(stat -c %s "$VELLUMX")"
expect_file "empty output" 'README!.EXE' "$VELLUMX"
run_no_tty /dev/null out.bin ./'README!.EXE'
expect_eq "empty text status" "$?" 0
expect_file "empty text output" out.bin empty.txt

# Texts without a size: a pipe and a file of the kernel's are copied to their end.
printf 'piped\r\ntext\r\n' >piped.txt
printf 'piped\r\ntext\r\n' | "$VELLUMX" /dev/stdin >out.bin
expect_eq "pipe status" "$?" 0
cat "$VELLUMX" piped.txt >want.exe
expect_file "pipe README!.EXE" 'README!.EXE' want.exe
"$VELLUMX" /proc/version >/dev/null
cat "$VELLUMX" /proc/version >want.exe
expect_file "/proc file README!.EXE" 'README!.EXE' want.exe

# Keys from standard input: one key for the first page, then its end lets
# every further wait pass.
awk 'BEGIN { for (i = 1; i <= 30; i++) printf "line %d\r\n", i }' >t30
"$VELLUMX" t30 >/dev/null
printf ' ' >key.txt
run_no_tty key.txt out.bin ./'README!.EXE'
expect_eq "stdin keys status" "$?" 0
expect_file "stdin keys" out.bin t30

# A 5 MB text: copied whole and shown whole.
awk 'BEGIN { s = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ+-*/";
             for (i = 0; i < 130000; i++) printf "%06d %s\r\n", i, substr(s, 1, i % 66) }' >big.txt
[ "$(stat -c %s big.txt)" -gt 5000000 ] || fail "big text too small"
"$VELLUMX" big.txt >/dev/null
expect_eq "big status" "$?" 0
cat "$VELLUMX" big.txt >want.exe
expect_file "big README!.EXE" 'README!.EXE' want.exe
run_no_tty /dev/null out.bin ./'README!.EXE'
expect_eq "big viewer status" "$?" 0
expect_file "big text shown" out.bin big.txt

# Failures: the status and report, and the earlier README!.EXE untouched.
"$VELLUMX" notes.txt >/dev/null
cp 'README!.EXE' earlier.exe
mkdir -p adir
fail_case() {  # what, status, location, command...
  local what=$1 status=$2 where=$3
  shift 3
  "$@" >"$WORK/out.bin" 2>&1
  expect_eq "$what status" "$?" "$status"
  printf '%s%sRuntime error %s at %s\r\n' "$BANNER" "$WORKING" "$status" "$where" >"$WORK/want.bin"
  expect_file "$what report" "$WORK/out.bin" "$WORK/want.bin"
  expect_file "$what keeps README!.EXE" 'README!.EXE' earlier.exe
  has_spare . && fail "$what left a spare file"
}
fail_case "missing text" 2 "open text" "$VELLUMX" nothere.txt
fail_case "bad path" 3 "open text" "$VELLUMX" nodir/notes.txt
fail_case "directory" 5 "open text" "$VELLUMX" adir
# A disk that fills up: writes past the file size limit fail as a full disk would.
fail_case "disk full" 101 "write output" bash -c "ulimit -f 64; exec \"$VELLUMX\" big.txt"
if [ "$(id -u)" -ne 0 ]; then
  chmod 000 notes.txt
  fail_case "unreadable text" 5 "open text" "$VELLUMX" notes.txt
  chmod 644 notes.txt
  mkdir ro && cp notes.txt earlier.exe ro/ && cp earlier.exe 'ro/README!.EXE' && chmod 555 ro
  cd ro && fail_case "unwritable folder" 5 "create output" "$VELLUMX" notes.txt
  cd "$WORK" || exit 1
elif [ -d /sys ] && ! touch /sys/vellumx-probe 2>/dev/null; then
  # Permissions do not stop the superuser; a folder of the kernel's does.
  (cd /sys && "$VELLUMX" "$WORK/notes.txt") >out.bin
  expect_eq "unwritable folder status" "$?" 5
  printf '%s%sRuntime error 5 at create output\r\n' "$BANNER" "$WORKING" >want.bin
  expect_file "unwritable folder report" out.bin want.bin
fi

# A README!.EXE its user may not write is left alone (5). The superuser may
# write anything, so it runs the converter as another user where it can.
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
if [ "$(id -u)" -ne 0 ] || [ ${#as_user[@]} -gt 0 ]; then
  mkdir -p ro_out && cp earlier.exe ro_out/ && cp earlier.exe 'ro_out/README!.EXE'
  printf 'another text\r\n' >ro_out/other.txt
  chmod 777 "$WORK" ro_out && chmod 444 'ro_out/README!.EXE'
  cd ro_out && fail_case "unwritable README!.EXE" 5 "check output" "${as_user[@]}" "$VELLUMX" other.txt
  cd "$WORK" || exit 1
fi

# Two conversions in one folder at once: each writes its own spare, and the
# README!.EXE left is one of them whole.
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "first text %06d\r\n", i }' >big1.txt
awk 'BEGIN { for (i = 0; i < 100000; i++) printf "second text %06d\r\n", i }' >big2.txt
cat "$VELLUMX" big1.txt >want1.exe
cat "$VELLUMX" big2.txt >want2.exe
mkdir -p both
for round in 1 2 3; do
  (cd both && "$VELLUMX" ../big1.txt >/dev/null & cd both && "$VELLUMX" ../big2.txt >/dev/null & wait)
  cmp -s 'both/README!.EXE' want1.exe || cmp -s 'both/README!.EXE' want2.exe ||
    fail "concurrent round $round: README!.EXE is neither text whole"
  has_spare both && fail "concurrent round $round: a spare file is left"
done

# A signal that ends a conversion removes its spare; the earlier README!.EXE stays.
# The text is a FIFO that no one writes, so the conversion waits with its spare made.
mkdir -p sig && cp earlier.exe 'sig/README!.EXE'
mkfifo sig/fifo
for sig in TERM HUP QUIT; do
  (cd sig && exec setsid "$VELLUMX" fifo >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 100); do has_spare sig && break; sleep 0.1; done
  has_spare sig || fail "SIG$sig: no spare while waiting for the FIFO"
  kill -s "$sig" "$pid"
  wait "$pid" 2>/dev/null
  status=$?
  [ "$status" -gt 128 ] || fail "SIG$sig: status $status, not ended by the signal"
  has_spare sig && fail "SIG$sig: the spare was left"
  expect_file "SIG$sig keeps README!.EXE" 'sig/README!.EXE' earlier.exe
done

# A key wait fed nothing but NUL bytes waits without spinning: it takes a
# fraction of the processor time that passes.
"$VELLUMX" t30 >/dev/null
setsid ./'README!.EXE' </dev/zero >out.bin 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q 'line 23' out.bin && break; sleep 0.1; done
grep -q 'line 23' out.bin || fail "NUL input: the first page never came"
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpu)
sleep 2
used=$(( $(cpu) - before ))
kill "$pid"
wait "$pid" 2>/dev/null
# Two seconds at full speed would be about 200 ticks.
[ "$used" -lt 40 ] || fail "NUL input: the key wait used $used ticks of processor time in 2 s"

# Neither name: a renamed README!.EXE runs as the converter and copies only
# the executable part of itself.
cp 'README!.EXE' other
printf 'new text\r\n' >new.txt
./other new.txt >out.bin
expect_eq "renamed status" "$?" 0
cat "$VELLUMX" new.txt >want.exe
expect_file "renamed copies its image" 'README!.EXE' want.exe

# A stripped executable still knows its own size.
if command -v strip >/dev/null; then
  cp "$VELLUMX" stripped && strip stripped
  ./stripped notes.txt >/dev/null
  cat stripped notes.txt >want.exe
  expect_file "stripped" 'README!.EXE' want.exe
  run_no_tty /dev/null out.bin ./'README!.EXE'
  expect_file "stripped shows its text" out.bin notes.txt
fi

finish

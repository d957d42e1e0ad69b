#!/usr/bin/env bash
# --help, -h and --version of both programs print their text on standard
# output and end with 0, without a terminal; an unknown "--" option is one
# line on standard error and status 2. README!.EXE keeps its parameters.
set -euo pipefail
KORVU=${1:?path of the korvu program}
KORVU=$(realpath -m "$KORVU")
BIN=$(dirname "$KORVU")
VELLUMX=$BIN/vellumx
[ -x "$KORVU" ] && [ -x "$VELLUMX" ] || { echo "FAIL: korvu or vellumx is not built"; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv_options.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs a program with no terminal at all: no session, no TERM, stdin empty.
run() {  # name, program, args...
  local name=$1
  shift
  set +e
  (cd "$WORK" && env -u TERM setsid -w "$@" </dev/null >"$WORK/$name.out" 2>"$WORK/$name.err")
  echo $? >"$WORK/$name.status"
  set -e
}
expect() {  # name, status, stdout pattern (grep -E, first line), stderr lines
  local name=$1 status=$2 pattern=$3 errlines=$4
  [ "$(cat "$WORK/$name.status")" = "$status" ] || fail "$name: status $(cat "$WORK/$name.status"), want $status"
  [ -z "$pattern" ] || head -1 "$WORK/$name.out" | grep -Eq -- "$pattern" || fail "$name: stdout begins '$(head -1 "$WORK/$name.out")'"
  [ "$(wc -l <"$WORK/$name.err")" = "$errlines" ] || fail "$name: stderr: '$(cat "$WORK/$name.err")'"
}

for p in korvu vellumx; do
  prog=$BIN/$p
  for opt in --help -h; do
    run "$p$opt" "$prog" "$opt"
    expect "$p$opt" 0 "^Usage: $p " 0
    grep -q -- '--version' "$WORK/$p$opt.out" || fail "$p $opt: the usage does not name --version"
    awk 'length > 79 { bad = 1 } END { exit bad }' "$WORK/$p$opt.out" || fail "$p $opt: a line is wider than 79"
  done
  run "$p-version" "$prog" --version
  expect "$p-version" 0 "^${p^^} [0-9.]+$" 0
  [ "$(wc -l <"$WORK/$p-version.out")" = 1 ] || fail "$p --version: more than one line"
  # An option after other parameters counts too; after "--" nothing is an option.
  run "$p-late" "$prog" some.txt --help
  expect "$p-late" 0 "^Usage: $p " 0
  run "$p-bogus" "$prog" --bogus
  expect "$p-bogus" 2 "" 1
  grep -Fxq "$p: unknown option '--bogus' (see '$p --help')" "$WORK/$p-bogus.err" ||
    fail "$p --bogus: '$(cat "$WORK/$p-bogus.err")'"
  [ ! -s "$WORK/$p-bogus.out" ] || fail "$p --bogus wrote on standard output"
done

# The usage names what the reader needs: the switches, KESP, SKESP, the keys, EKLA.DAT.
for word in KESP SKESP EKLA.DAT Tab Shift+Tab Enter 'black and white' 'use standard video procedures only' \
  '--grep TEXT' '^QA search all articles'; do
  grep -Fq -- "$word" "$WORK/korvu--help.out" || fail "korvu --help does not mention '$word'"
done

# "--" ends the options: vellumx converts a text called --help.
printf 'a text\r\n' >"$WORK/--help"
run vellumx-dashdash "$VELLUMX" -- --help
expect vellumx-dashdash 0 'VELLUMX converter' 0
cmp -s <(tail -c 8 "$WORK/README!.EXE") "$WORK/--help" || fail "vellumx -- --help did not convert the file --help"

# README!.EXE pages its text whatever its parameters are.
run readme-help "$WORK/README!.EXE" --help
expect readme-help 0 '^a text' 0
grep -q 'Usage' "$WORK/readme-help.out" && fail "README!.EXE answered --help"

[ "$failures" = 0 ] || exit 1
echo PASS

#!/usr/bin/env bash
# The manual pages format without a single warning and hold their sections.
set -euo pipefail
SRC=${1:?source folder}
command -v groff >/dev/null || { echo "FAIL: groff is not installed (scripts/deps.sh installs it)"; exit 1; }
failures=0
for page in "$SRC"/doc/korvu.1 "$SRC"/doc/vellumx.1; do
  name=$(basename "$page")
  out=$(groff -ww -z -man "$page" 2>&1) || true
  [ -z "$out" ] || { echo "FAIL: groff on $name: $out"; failures=$((failures + 1)); }
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || true
    [ -z "$out" ] || { echo "FAIL: man on $name: $out"; failures=$((failures + 1)); }
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES 'EXIT STATUS' EXAMPLES; do
    grep -Eq "^\.SH \"?$section\"?$" "$page" || { echo "FAIL: $name has no $section"; failures=$((failures + 1)); }
  done
done
# A command shown in bold is typed as it stands: bash reads an unquoted '!'
# as a history expansion, so README!.EXE appears quoted.
unquoted=$(grep -n '^\.B .*README!' "$SRC"/doc/*.1 | grep -v '\\(aq' || true)
[ -z "$unquoted" ] || { echo "FAIL: README!.EXE unquoted in a command: $unquoted"; failures=$((failures + 1)); }
[ "$failures" = 0 ] || exit 1
echo PASS

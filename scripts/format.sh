#!/usr/bin/env bash
# Formats every C++ file of the project with its .clang-format, or, with
# --check, lists the files that are not formatted and fails.
#   bash scripts/format.sh           format in place
#   bash scripts/format.sh --check   check only
# Debian 12's clang-format 14 is the one used: other versions lay out some
# constructs differently, so a file formatted by one fails the check of another.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=clang-format-14
if ! command -v "$tool" >/dev/null; then
  echo "format.sh: $tool is missing (bash scripts/deps.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  bad=()
  for f in "${files[@]}"; do
    "$tool" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    printf 'not formatted: %s\n' "${bad[@]}" >&2
    echo "format.sh: ${#bad[@]} file(s) not formatted; run bash scripts/format.sh" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted"
else
  "$tool" -i "${files[@]}"
fi

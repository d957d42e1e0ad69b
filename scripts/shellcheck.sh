#!/usr/bin/env bash
# Runs shellcheck at warning level on every shell script of the project: each
# *.sh, each file whose first line runs sh or bash, and the bash completion.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v shellcheck >/dev/null; then
  echo "shellcheck.sh: shellcheck is missing (bash scripts/deps.sh installs it)" >&2
  exit 2
fi
mapfile -t files < <(
  {
    git ls-files '*.sh' 'completion/*'
    git ls-files | while read -r f; do
      [ -f "$f" ] && head -n 1 "$f" | grep -qE '^#!.*[/ ](ba)?sh( |$)' && echo "$f"
    done
  } | sort -u)
shellcheck -x -S warning "${files[@]}"
echo "shellcheck: ${#files[@]} scripts clean"

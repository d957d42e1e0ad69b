#!/usr/bin/env bash
# The bash completion as installed by `cmake --install`, loaded the way bash
# loads it (a user's install in ~/.local, where Debian's bash-completion
# looks for a command's completion on first use),
# answers a table of partial command lines: options, data files, article
# names read from the data file on the line or the default one, folders.
set -euo pipefail
# shellcheck source=install_lib.sh
source "$(dirname "$0")/install_lib.sh"
KORVU=${1:?path of the korvu program}
BUILD=$(cd "$(dirname "$KORVU")/.." && pwd)
LOADER=/usr/share/bash-completion/bash_completion
[ -f "$LOADER" ] || { echo "FAIL: bash-completion is not installed (scripts/deps.sh installs it)"; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvu_completion.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# The user's home is WORK; the programs go where the README installs them.
P=$WORK/.local
keep_manifest "$BUILD" cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; echo "FAIL: the install failed"; exit 1; }
for c in korvu vellumx; do
  head -n 1 "$P/share/bash-completion/completions/$c" | grep -qx '# shellcheck shell=bash' ||
    { echo "FAIL: the installed completion for $c"; exit 1; }
done

# A folder to complete in: a second magazine with other article names (one
# with a space), a text, a folder.
D=$WORK/here
mkdir -p "$D/mags" "$D/out"
printf '\376index\376\r\n The index.\r\n\376big ideas\376\r\n Text.\r\n\376bravo\376\r\n Text.\r\n' >"$D/mags/T.DAT"
printf 'notes\n' >"$D/notes.txt"

# Each case: the command line, with ^ where the cursor is (at the end when
# there is none), then | and the replies expected, sorted, separated by ','
# (a folder without its '/', which bash adds as it shows it).
cases=$(
  cat <<'CASES'
korvu --ver|--version
korvu --h|--help,--html
korvu -|--article,--check,--color,--colour,--dump,--grep,--help,--html,--list,--version,-h
korvu --a|--article
korvu --article c|chronicle,credits
korvu --article b^ mags/T.DAT|big\ ideas,bravo
korvu --grep |
korvu --grep harbour m|mags
korvu --grep mags/T.DAT --dump c|chronicle,credits
korvu --dump |chronicle,credits,howto,index,markup,wide
korvu --dump c|chronicle,credits
korvu --dump m|markup
korvu --dump x|
korvu --dump b^ mags/T.DAT|big\ ideas,bravo
korvu --dump b^ ~/here/mags/T.DAT|big\ ideas,bravo
korvu mags/T.DAT --dump b|big\ ideas,bravo
korvu mags/T.DAT --color --dump big|big\ ideas
korvu --html |mags,out
korvu --html o|out
korvu --html out --dump cr|credits
korvu mags/|mags/T.DAT
korvu --list m|mags
korvu no|notes.txt
korvu -- -|
vellumx -|--help,--version,-h
vellumx no|notes.txt
vellumx m|mags
CASES
)

# Runs in a bash of its own: loads bash-completion, finds the programs on PATH
# as a user's shell does, and prints what each case gives.
cat >"$WORK/run.bash" <<'EOF2'
source "$1"
cd "$2"
while IFS='|' read -r case _; do
  line=$case
  [[ $line == *^* ]] || line+=^
  point=${line%%^*}
  line=${line/^/}
  read -r -a COMP_WORDS <<<"$point"
  [[ $point == *" " || -z $point ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  read -r -a rest <<<"${line:${#point}}"
  [[ ${line:${#point}:1} == " " ]] || { COMP_WORDS[COMP_CWORD]+=${rest[0]:-}; rest=("${rest[@]:1}"); }
  COMP_WORDS+=("${rest[@]}")
  COMP_LINE=$line COMP_POINT=${#point}
  cmd=${COMP_WORDS[0]}
  complete -p "$cmd" >/dev/null 2>&1 || __load_completion "$cmd"
  spec=$(complete -p "$cmd") || { echo "$case|no completion for $cmd"; continue; }
  fn=${spec#*-F }
  fn=${fn%% *}
  COMPREPLY=()
  "$fn" "$cmd" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd, -)
  echo "$case|$got"
done
EOF2
failures=0
seen=0
while IFS='|' read -r line got; do
  want=$(printf '%s\n' "$cases" | awk -F'|' -v l="$line" '$1 == l { print $2; exit }')
  seen=$((seen + 1))
  if [ "$got" = "$want" ]; then
    echo "ok    $line"
  else
    echo "FAIL: '$line' completes to '$got', expected '$want'"
    failures=$((failures + 1))
  fi
done < <(printf '%s\n' "$cases" |
  env -i HOME="$WORK" PATH="$P/bin:/usr/bin:/bin" LANG=C.UTF-8 bash --norc --noprofile "$WORK/run.bash" "$LOADER" "$D")
# A bash that stopped half-way answered only some of the cases.
[ "$seen" = "$(printf '%s\n' "$cases" | wc -l)" ] || { echo "FAIL: only $seen cases answered"; exit 1; }
[ "$failures" = 0 ] || exit 1
echo PASS

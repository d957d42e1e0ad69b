#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a working system (the installed
# reader finds its sample beside itself and runs in tmux), and the Debian
# package of `cpack -G DEB` holds the same files.
source "$(dirname "$0")/korvu_lib.sh"
BUILD=$(cd "$(dirname "$KORVU")/.." && pwd)
[ -f "$BUILD/cmake_install.cmake" ] || { echo "FAIL: $BUILD is no build folder"; exit 1; }
P=$WORK/prefix

cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "the install failed"; }
installed() { (cd "$1" && find . \( -type f -o -type l \) -printf '%p %l\n' | sort); }
want=$(printf '%s\n' "./bin/korvu ../lib/korvu/korvu" "./bin/vellumx " "./lib/korvu/EKLA.DAT " \
  "./lib/korvu/korvu " "./share/doc/korvu/README.md " "./share/man/man1/korvu.1 " \
  "./share/man/man1/vellumx.1 ")
[ "$(installed "$P")" = "$want" ] || fail "installed files: $(installed "$P")"
[ "$("$P/bin/korvu" --version)" = "KORVU 1.0" ] || fail "the installed korvu --version"
"$P/bin/vellumx" --version | grep -Eq '^VELLUMX [0-9.]+$' || fail "the installed vellumx --version"
cmp -s "$P/lib/korvu/EKLA.DAT" "$SRC/data/EKLA.DAT" || fail "the sample magazine differs"

# The installed reader, started through its link from another folder.
mkdir "$WORK/elsewhere"
start_shell
type_line "cd elsewhere; echo shell-before; $P/bin/korvu; echo status=\$?"
wait_for 'E K L A   # 9' || fail "the installed reader did not show its sample's index"
keys Tab Enter
wait_for '^ Keys' || fail "the installed reader did not follow a link"
keys Escape
wait_for 'E K L A   # 9' || fail "Esc did not go back"
keys Escape
expect_shell_restored 0

# The package: the same files under /usr.
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || fail "cpack or dpkg-deb is missing"
cpack -G DEB -B "$WORK/deb" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$WORK"/deb/*.deb)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr/, ".", $6); print $6, ($7 == "->" ? $8 : "") }' | sort)
[ "$listed" = "$want" ] || fail "the package holds: $listed"
# Every shared library the programs load is a dependency (curses is one only
# where it was not linked in).
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libc6*) ;; *) fail "the package does not depend on the C library: $depends" ;; esac
for prog in "$WORK/prefix/lib/korvu/korvu" "$WORK/prefix/bin/vellumx"; do
  if objdump -p "$prog" | grep -q 'NEEDED.*libncursesw'; then
    case "$depends" in *libncursesw*) ;; *) fail "$prog needs ncursesw, the package does not: $depends" ;; esac
  fi
done
echo PASS

#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a working system (the installed
# reader finds its sample beside itself and runs in tmux), and the Debian
# package of `cpack -G DEB` holds the same files, stripped programs that still
# run, and passes lintian without an error or a warning.
source "$(dirname "$0")/korvu_lib.sh"
# shellcheck source=install_lib.sh
source "$(dirname "$0")/install_lib.sh"
BUILD=$(cd "$(dirname "$KORVU")/.." && pwd)
[ -f "$BUILD/cmake_install.cmake" ] || { echo "FAIL: $BUILD is no build folder"; exit 1; }
P=$WORK/prefix

keep_manifest "$BUILD" cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "the install failed"; }
installed() { (cd "$1" && find . \( -type f -o -type l \) -printf '%p %l\n' | sort); }
want=$(printf '%s\n' "./bin/korvu ../lib/korvu/korvu" "./bin/vellumx " "./lib/korvu/EKLA.DAT " \
  "./lib/korvu/korvu " "./share/bash-completion/completions/korvu " \
  "./share/bash-completion/completions/vellumx " "./share/doc/korvu/README.md " \
  "./share/doc/korvu/changelog.gz " "./share/doc/korvu/copyright " \
  "./share/man/man1/korvu.1.gz " "./share/man/man1/vellumx.1.gz ")
[ "$(installed "$P")" = "$want" ] || fail "installed files: $(installed "$P")"
[ "$("$P/bin/korvu" --version)" = "KORVU 1.0" ] || fail "the installed korvu --version"
"$P/bin/vellumx" --version | grep -Eq '^VELLUMX [0-9.]+$' || fail "the installed vellumx --version"
cmp -s "$P/lib/korvu/EKLA.DAT" "$SRC/data/EKLA.DAT" || fail "the sample magazine differs"
for page in korvu vellumx; do
  gzip -dc "$P/share/man/man1/$page.1.gz" | cmp -s - "$SRC/doc/$page.1" || fail "the installed $page.1.gz"
done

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
keep_manifest "$BUILD" cpack -G DEB -B "$WORK/deb" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$WORK"/deb/*.deb)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr/, ".", $6); print $6, ($7 == "->" ? $8 : "") }' | sort)
[ "$listed" = "$want" ] || fail "the package holds: $listed"
# Every shared library the programs load is a dependency, curses among them:
# the package links the system's shared libncursesw.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6; do
  case "$depends" in *"$lib "*) ;; *) fail "the package does not depend on $lib: $depends" ;; esac
done
# Whether a program loads the shared libncursesw. grep reads all that objdump
# prints (-c, not -q), so objdump never meets a closed pipe under pipefail.
needs_ncursesw() {
  [ "$(objdump -p "$1" | grep -c 'NEEDED.*libncursesw')" -gt 0 ]
}
for prog in "$P/lib/korvu/korvu" "$P/bin/vellumx"; do
  if needs_ncursesw "$prog"; then
    case "$depends" in *libncursesw*) ;; *) fail "$prog needs ncursesw, the package does not: $depends" ;; esac
  fi
done
needs_ncursesw "$P/lib/korvu/korvu" || fail "korvu does not load the shared libncursesw"

# The package's programs are stripped, and still run: korvu recorded its
# checksum again after the strip, and vellumx still finds its own end.
pkg=$WORK/pkg
dpkg-deb -x "$deb" "$pkg"
for prog in "$pkg/usr/lib/korvu/korvu" "$pkg/usr/bin/vellumx"; do
  file "$prog" | grep -q ', stripped' || fail "$prog is not stripped: $(file "$prog")"
done
mkdir "$WORK/text"
printf 'the first line of the text\r\n' >"$WORK/text/notes.txt"
type_line "clear; cd $WORK/text; $pkg/usr/bin/vellumx notes.txt && './README!.EXE'; echo status=\$?"
wait_for '^the first line of the text' || fail "the package's vellumx made no README!.EXE that pages"
keys Space
wait_for '^status=0$' || fail "README!.EXE did not end"
type_line "clear; $pkg/usr/bin/korvu; echo status=\$?"
wait_for 'E K L A   # 9' || fail "the package's stripped korvu did not show its sample's index"
keys Escape
wait_for '^status=0$' || fail "the package's korvu did not end"

# lintian: no error and no warning (informational tags may stay).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh installs it)"
status=0
lintian --fail-on error,warning --display-info "$deb" >"$WORK/lintian.log" 2>&1 || status=$?
cat "$WORK/lintian.log"
[ "$status" = 0 ] || fail "lintian ended with status $status"
! grep -Eq '^[EW]: ' "$WORK/lintian.log" || fail "lintian reports errors or warnings"
echo PASS

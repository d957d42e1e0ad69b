#!/usr/bin/env bash
# Builds the Debian package build/korvu_VERSION_ARCH.deb: a release build of
# both programs, every test first (skipped when DEB_BUILD_OPTIONS holds
# nocheck, as in any Debian package build), the package by CPack, and then
# lintian's check of it, which must find no error and no warning.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
check=1
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) check="" ;; esac
# The package links the system's shared curses whatever the folder had.
flags=(-DCMAKE_BUILD_TYPE=Release -DKV_STATIC_CURSES=OFF)
[ -n "$check" ] && flags+=(-DKV_TESTS=ON)
cmake -S . -B build -G Ninja "${flags[@]}" >/dev/null
cmake --build build
if [ -n "$check" ]; then
  ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)"
else
  echo "DEB_BUILD_OPTIONS holds nocheck: the tests are skipped"
fi
rm -f build/korvu_*.deb
# CPack installs into the package through the build folder's install step,
# which rewrites install_manifest.txt: the list of your own last install,
# which the README's uninstall reads, is put back.
manifest=""
if [ -f build/install_manifest.txt ]; then
  manifest=$(mktemp)
  cat build/install_manifest.txt >"$manifest"
fi
(cd build && cpack -G DEB >/dev/null)
if [ -n "$manifest" ]; then
  cat "$manifest" >build/install_manifest.txt
  rm -f "$manifest"
else
  rm -f build/install_manifest.txt
fi
deb=$(ls build/korvu_*.deb)
lintian --fail-on error,warning "$deb"
echo "$deb"

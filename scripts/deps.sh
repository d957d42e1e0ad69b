#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, with apt-get.
#   bash scripts/deps.sh          everything for building and testing (tmux and
#                                 GNU screen for the end-to-end tests, clang
#                                 and its run-time libraries for the fuzz
#                                 targets, groff and man for the manual pages,
#                                 chromium and python3 for the HTML edition's
#                                 browser test, lintian for the package,
#                                 bash-completion for the completion's test)
#   bash scripts/deps.sh reader   only what building the reader needs
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
[ -e /usr/include/ncursesw/curses.h ] || [ -e /usr/include/curses.h ] || need+=(libncurses-dev)
if [ "${1:-all}" != reader ]; then
  command -v tmux >/dev/null || need+=(tmux)
  # KORVU inside GNU screen: no mouse tracking there, and Esc acts at once.
  command -v screen >/dev/null || need+=(screen)
  # The real-terminal lane: a stock xterm on a virtual display, driven by xdotool.
  command -v Xvfb >/dev/null || need+=(xvfb)
  command -v xterm >/dev/null || need+=(xterm)
  command -v xdotool >/dev/null || need+=(xdotool)
  [ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  command -v clang++ >/dev/null || need+=(clang)
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' >/dev/null ||
    need+=(libclang-rt-dev)
  command -v groff >/dev/null || need+=(groff-base)
  command -v man >/dev/null || need+=(man-db)
  # The HTML edition's browser test and scripts/html_screenshot.sh; the test
  # reads its screenshots with python3.
  command -v chromium >/dev/null || need+=(chromium)
  command -v python3 >/dev/null || need+=(python3)
  # The checks that keep the code tidy: clang-format 14 is Debian 12's, the one
  # the project's files are formatted with.
  command -v clang-format-14 >/dev/null || need+=(clang-format-14)
  command -v shellcheck >/dev/null || need+=(shellcheck)
  # The Debian package: its dependencies from the programs' shared libraries,
  # and the check that Debian's rules hold for it.
  command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
  command -v lintian >/dev/null || need+=(lintian)
  command -v file >/dev/null || need+=(file)
  # The completion's test loads the completion as a user's bash does.
  [ -f /usr/share/bash-completion/bash_completion ] || need+=(bash-completion)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing ${need[*]}…"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi

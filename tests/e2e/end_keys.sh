#!/usr/bin/env bash
# Each planned way out gives the terminal its screen and modes back with status 0:
#   esc     Esc at the index
#   altd    Alt-D inside an article
#   prompt  Esc in the go-to-line prompt at the index
#   nodata  Esc at the prompt for the data file when EKLA.DAT is missing
source "$(dirname "$0")/korvu_lib.sh"
way=${3:?way of ending}
prepare
case "$way" in
  esc)
    start_korvu
    keys Escape
    ;;
  altd)
    start_korvu
    read -r r c <<<"$(find_text 'Wide tables')"
    click $((c + 2)) "$r"
    wait_for 'Wide tables: use Right' || fail "the wide article did not open"
    keys M-d
    ;;
  prompt)
    start_korvu
    keys C-q i
    wait_for '^Line to go to\? ' || { echo "SKIP: no go-to-line prompt in this build"; exit $SKIP; }
    keys Escape
    ;;
  nodata)
    rm "$WORK/EKLA.DAT"
    run_korvu
    wait_for 'Filename with path of Ekla data\? \[ESC=DOS\]:' || fail "no prompt for the data file"
    keys Escape
    ;;
  *) fail "unknown way $way" ;;
esac
expect_restored 0
echo PASS

#!/usr/bin/env bash
# KORVU in a terminal of 80x24 (the default size of most terminals): no
# request to enlarge; rows 1 to 24 of the 25 are shown, the status line and
# every article row, and clicks land on the rows shown.
#   read   an article opened by a click, scrolled, a link followed by keys,
#          a search, a screen printed, and the parting banner at the end
#   help   korvu /h: both help pages and their continue prompts, then the magazine
PANE_ROWS=24
source "$(dirname "$0")/korvu_lib.sh"
case_name=${3:?read or help}
prepare

# The pane is 24 rows and shows no request to enlarge it.
expect_24_rows() {
  [ "$(flag pane_height)" = 24 ] || fail "the pane is $(flag pane_height) rows"
  screen_text | grep -q 'Please enlarge' && fail "KORVU asks to be enlarged at 80x24"
  return 0
}

case "$case_name" in
  read)
    PANE_ENV+=" LPT1=printed.prn"
    run_korvu
    wait_for '^ Line: ' || fail "KORVU did not show an article"
    expect_24_rows
    wait_row 1 '^ Line: 1 +Col: 1 +Quit: ESC  Alt-D: Back to DOS  Print: \^P  Search: \^QF,\^R$'
    wait_for 'E K L A   # 9' || fail "the index is not shown"
    open_chronicle
    # Row 24 is the article's last row on the screen: 23 rows, all shown.
    keys PageDown
    wait_row 1 '^ Line: 23 '
    wait_row 2 '^  20  '
    wait_row 24 '^  42  '
    keys Down
    wait_row 1 '^ Line: 24 '
    wait_row 24 '^  43  '
    keys C-q f
    wait_row 3 '^Find what\?'
    keys -l zephyrine
    keys Enter
    wait_row 1 '^ Line: 1720 +Col: 22 '
    wait_row 2 '^zephyrine bottle under the old pier\.'
    keys C-p
    wait_row 2 '^Print whole file: W$'
    wait_row 6 '^Enter the appropriate letter, please:'
    keys s
    wait_row 2 '^zephyrine bottle under the old pier\.'
    [ -s "$WORK/printed.prn" ] || fail "the screen was not printed"
    grep -q 'zephyrine bottle under the old pier' "$WORK/printed.prn" ||
      fail "the printed screen lacks the article's row"
    keys Escape
    wait_for 'E K L A   # 9' || fail "Esc did not go back to the index"
    # A link followed by keys: Tab selects the first, Enter opens it.
    keys Tab Enter
    wait_for '^ Keys' || fail "the how-to article did not open by Tab and Enter"
    click 40 10 2  # the right button goes back
    wait_for 'E K L A   # 9' || fail "the right button did not go back"
    keys M-d
    wait_for 'KORVU 1\.0 - thank you for reading Ekla #9' || fail "no parting banner"
    expect_24_rows
    expect_restored 0
    ;;
  help)
    run_korvu /h
    wait_row 9 '^---> Press any key to continue \(<ESC>=DOS\)'
    expect_24_rows
    [ "$(flag cursor_flag)" = 1 ] || fail "the cursor is hidden at the continue prompt"
    [ "$(flag cursor_y)" = 8 ] || fail "the cursor is on row $(($(flag cursor_y) + 1)), not 9"
    keys Space
    wait_row 5 '^switch +meaning +\[switch set\]'
    wait_row 15 '^---> Press any key to continue \(<ESC>=DOS\)'
    keys Space
    wait_row 1 '^ Line: 1 +Col: 1 '
    wait_for 'E K L A   # 9' || fail "the magazine did not follow the help"
    keys Escape
    wait_for 'KORVU 1\.0 - thank you for reading Ekla #9' || fail "no parting banner"
    expect_restored 0
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo PASS

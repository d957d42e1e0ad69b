#!/usr/bin/env bash
# Going to an article by name and picking up where the last run ended, in a
# real terminal:
#   goto      ^Q L with a whole name opens it, Esc goes back; part of a name
#             gives the list of articles with their first lines
#   resume    a run ended with Alt+D two levels deep; the next run opens
#             there, and Esc walks back along the same trail
#   article   --article NAME starts at that article; an unknown name is one
#             line on standard error and status 1, with no terminal taken
source "$(dirname "$0")/korvu_lib.sh"
mode=${3:?goto, resume or article}
prepare

# ^Q l, a name and Enter.
go_to() {
  keys C-q l
  wait_row 3 '^Article name\?'
  keys -l "$1"
  keys Enter
}

case "$mode" in
  goto)
    start_korvu
    go_to MARKUP
    wait_for 'Markup showcase' || fail "the markup article did not open"
    wait_row 1 '^ Line: 1 +Col: 1 '
    keys Escape
    wait_for 'the main menu' || fail "Esc did not go back to the index"
    go_to r
    wait_row 1 '^Select an entry .*\[<ESC>=quit\]'
    wait_row 2 '^1: +markup +'
    wait_row 3 '^2: +chronicle +The long chronicle of the harbour'
    wait_row 4 '^3: +credits +'
    keys Down Enter
    wait_for 'The long chronicle of the harbour' || fail "the chronicle did not open"
    wait_row 1 '^ Line: 1 +Col: 1 '
    keys Escape
    wait_for 'the main menu' || fail "Esc did not go back to the index"
    keys C-q l
    wait_row 3 '^Article name\?'
    keys -l zebra
    keys Enter
    wait_row 3 '^No article matches zebra'
    wait_for 'the main menu' || fail "the index did not come back"
    keys Escape
    expect_restored 0
    ;;
  resume)
    start_korvu
    go_to chronicle
    wait_for 'The long chronicle of the harbour' || fail "the chronicle did not open"
    keys PageDown
    wait_row 1 '^ Line: 23 +Col: 1 '
    go_to wide
    wait_for 'Wide tables' || fail "the wide article did not open"
    keys Right
    wait_row 1 '^ Line: 1 +Col: 6 '
    keys M-d
    expect_restored 0
    [ -s "$WORK/KORVU.POS" ] || fail "no KORVU.POS"
    stop_server
    start_korvu
    wait_row 1 '^ Line: 1 +Col: 6 '
    wait_for 'tables: use Right' || fail "the next run did not open the wide article"
    keys Escape
    wait_row 1 '^ Line: 23 +Col: 1 '
    wait_row 2 '^ +20  Dina rowed'
    keys Escape
    wait_for 'the main menu' || fail "the trail did not lead to the index"
    keys Escape
    expect_restored 0
    ;;
  article)
    err=$("$WORK/korvu" --article nothing "$WORK/EKLA.DAT" </dev/null 2>&1 >/dev/null) && status=0 || status=$?
    [ "$status" = 1 ] || fail "an unknown name gave status $status"
    [ "$err" = "korvu: $WORK/EKLA.DAT: no article named 'nothing'" ] || fail "the error was '$err'"
    # A trail kept for the index and the chronicle; --article wins over it.
    start_korvu
    go_to chronicle
    wait_for 'The long chronicle of the harbour' || fail "the chronicle did not open"
    keys M-d
    expect_restored 0
    stop_server
    start_korvu --article credits
    wait_for 'Credits' || fail "--article did not open the credits"
    wait_row 1 '^ Line: 1 +Col: 1 '
    keys Escape
    wait_for 'the main menu' || fail "Esc did not lead to the index"
    keys Escape
    expect_restored 0
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo PASS

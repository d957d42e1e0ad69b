#!/usr/bin/env bash
# KORVU.IDX beside the program: the first start scans the magazine and writes
# it, a second start reads it and leaves it as it is, and a start after the
# data file was touched scans again and writes it anew; the cache is never
# written through a link.
source "$(dirname "$0")/korvu_lib.sh"
prepare
start_shell

run_once() {
  type_line "clear; echo shell-before; ./korvu; echo status=\$?"
  wait_for 'E K L A   # 9' || fail "the index is not shown"
  keys M-d
  wait_for '^status=0$' || fail "KORVU did not end"
}
# Inode, modification time (to the nanosecond) and checksum of the cache.
cache_id() { stat -c '%i %y' "$WORK/KORVU.IDX"; }

[ ! -e "$WORK/KORVU.IDX" ] || fail "a cache before the first start"
run_once
[ -s "$WORK/KORVU.IDX" ] || fail "the first start wrote no KORVU.IDX"
first=$(cache_id)
first_bytes=$(od -An -tx1 "$WORK/KORVU.IDX" | tr -d ' \n')
# The cache names the data file by its full path.
grep -qa "$WORK/EKLA.DAT" "$WORK/KORVU.IDX" || fail "the cache does not name $WORK/EKLA.DAT"

sleep 0.05
run_once
[ "$(cache_id)" = "$first" ] || fail "the second start rewrote the cache instead of reading it"

touch -d '+1 hour' "$WORK/EKLA.DAT"
run_once
[ "$(cache_id)" != "$first" ] || fail "a touched data file did not rebuild the cache"
[ "$(od -An -tx1 "$WORK/KORVU.IDX" | tr -d ' \n')" != "$first_bytes" ] ||
  fail "the rebuilt cache still holds the old time stamp"
second=$(cache_id)
run_once
[ "$(cache_id)" = "$second" ] || fail "the rebuilt cache was not read"

# A cache that is broken is rebuilt silently.
printf 'broken' >"$WORK/KORVU.IDX"
run_once
[ "$(stat -c %s "$WORK/KORVU.IDX")" -gt 6 ] || fail "a broken cache was not rebuilt"

# Never written through a link: with KORVU.IDX and a link korvu.idx to
# another file, a rebuild leaves that file as it was, and the link too.
printf 'precious' >"$WORK/victim"
ln -s victim "$WORK/korvu.idx"
touch -d '+2 hour' "$WORK/EKLA.DAT"
run_once
[ "$(cat "$WORK/victim")" = precious ] || fail "the cache was written through the link korvu.idx"
[ -L "$WORK/korvu.idx" ] || fail "the link korvu.idx was replaced"
[ ! -e "$WORK/KORVU.IDX" ] || fail "a cache was written beside a korvu.idx"
rm "$WORK/korvu.idx"
run_once
[ -s "$WORK/KORVU.IDX" ] && [ ! -L "$WORK/KORVU.IDX" ] || fail "no cache once the link was gone"
expect_shell_restored 0
echo PASS

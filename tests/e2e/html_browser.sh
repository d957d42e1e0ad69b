#!/usr/bin/env bash
# The sample's HTML edition in a real browser: headless chromium renders the
# index page, which shows the index's first line of text, and following a
# link's href reaches the page of the article it names.
# Arguments: the korvu program and the source folder. Exit 77: skipped, with
# the reason (no chromium, or one that cannot start here).
set -euo pipefail
KORVU=${1:?path of the korvu program}
SRC=${2:?source folder}
[ -x "$KORVU" ] || { echo "FAIL: $KORVU is not built"; exit 1; }
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed (bash scripts/deps.sh installs it)"
  exit 77
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/korvu_html.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
export LC_ALL=C.UTF-8

dom() {  # the page's document as the browser built it
  timeout 90 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$WORK/profile.$RANDOM" --dump-dom "file://$1" 2>"$WORK/browser.log"
}
# The text of a document: tags gone, references read.
text_of() {
  sed -e 's/<[^>]*>//g' -e 's/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&#39;/'"'"'/g; s/&amp;/\&/g'
}
first_text_line() {  # of an article, as korvu --dump gives it
  "$KORVU" --dump "$1" "$SRC/data/EKLA.DAT" | grep -m1 '[^ ]' | sed 's/^ *//; s/ *$//'
}

"$KORVU" --html "$WORK/edition" "$SRC/data/EKLA.DAT"
if ! dom "$WORK/edition/index.html" >"$WORK/index.dom" || ! grep -q '<pre' "$WORK/index.dom"; then
  echo "SKIP: chromium cannot start here: $(tail -3 "$WORK/browser.log" | tr '\n' ' ')"
  exit 77
fi
want=$(first_text_line index)
[ -n "$want" ] || { echo "FAIL: the index has no text"; exit 1; }
text_of <"$WORK/index.dom" | grep -qF "$want" ||
  { echo "FAIL: the index page does not show its first line: $want"; exit 1; }

# The first crosslink on the screen, and the page its href names.
href=$(sed -n '/<pre/,$p' "$WORK/index.dom" | grep -o 'href="[^"]*"' | head -1 | sed 's/^href="//; s/"$//')
[ -n "$href" ] || { echo "FAIL: the index page has no crosslink"; exit 1; }
case "$href" in */* | ..*) echo "FAIL: href $href leaves the edition"; exit 1 ;; esac
dom "$WORK/edition/$href" >"$WORK/target.dom" || { echo "FAIL: $href does not open"; exit 1; }
name=$(grep -o '<title>[^<]*</title>' "$WORK/target.dom" | sed 's/<title>//; s/ - Ekla #9<\/title>//' | text_of)
[ -n "$name" ] && [ "$name" != index ] || { echo "FAIL: $href is no article's page"; exit 1; }
want=$(first_text_line "$name")
text_of <"$WORK/target.dom" | grep -qF "$want" ||
  { echo "FAIL: $href does not show article $name ($want)"; exit 1; }

# The article box grows with the article: no inner vertical scrollbar. A copy
# of the index page measures its box and writes the figures into its document.
sed 's|</body>|<script>const s=document.querySelector(".screen");document.body.setAttribute("data-box",s.scrollHeight+" "+s.clientHeight);</script></body>|' \
  "$WORK/edition/index.html" >"$WORK/edition/measured.html"
box=$(dom "$WORK/edition/measured.html" | grep -o 'data-box="[0-9]* [0-9]*"' | sed 's/data-box="//; s/"//')
read -r scroll client <<<"$box"
[ -n "${client:-}" ] && [ "$scroll" = "$client" ] ||
  { echo "FAIL: the index's box scrolls: scroll height ${scroll:-?}, client height ${client:-?}"; exit 1; }
echo "PASS: index shows its first line; $href shows article $name; its box does not scroll ($box)"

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

dom() {  # the page's document as the browser built it; more options for the browser may follow
  timeout 90 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$WORK/profile.$RANDOM" "${@:2}" --dump-dom "file://$1" 2>"$WORK/browser.log"
}
# Whether the text on standard input holds $1. grep counts to the end (-c, not
# -q), so what writes into the pipe never meets it closed under pipefail.
holds() {
  [ "$(grep -cF -- "$1")" -gt 0 ]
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
text_of <"$WORK/index.dom" | holds "$want" ||
  { echo "FAIL: the index page does not show its first line: $want"; exit 1; }

# The first crosslink on the screen, and the page its href names.
href=$(sed -n '/<pre/,$p' "$WORK/index.dom" | grep -o 'href="[^"]*"' | head -1 | sed 's/^href="//; s/"$//')
[ -n "$href" ] || { echo "FAIL: the index page has no crosslink"; exit 1; }
case "$href" in */* | ..*) echo "FAIL: href $href leaves the edition"; exit 1 ;; esac
dom "$WORK/edition/$href" >"$WORK/target.dom" || { echo "FAIL: $href does not open"; exit 1; }
name=$(grep -o '<title>[^<]*</title>' "$WORK/target.dom" | sed 's/<title>//; s/ - Ekla #9<\/title>//' | text_of)
[ -n "$name" ] && [ "$name" != index ] || { echo "FAIL: $href is no article's page"; exit 1; }
want=$(first_text_line "$name")
text_of <"$WORK/target.dom" | holds "$want" ||
  { echo "FAIL: $href does not show article $name ($want)"; exit 1; }

# The article box in each font the page names that this machine has, and in a
# face as tall as some other monospace fonts (ascent 1.07 em, descent 0.29 em),
# holds its rows without scrolling: no inner scrollbar, nothing hidden. In each
# font the page names, a vertical box line in the markup showcase runs on from
# row to row with no gap, as on the PC screen; and in each face a row's
# background leaves the descenders of the row above whole. A copy of a page set in one face
# measures itself (html_probe.js); a screenshot of the same copy shows the line
# (png_probe.py reads it).
fonts=$(grep -o 'body{[^}]*}' "$WORK/edition/index.html" | grep -o 'font-family:[^;}]*' | sed 's/^font-family://')
[ -n "$fonts" ] || { echo "FAIL: the pages name no fonts"; exit 1; }
tall='@font-face{font-family:tall;src:local("DejaVu Sans Mono"),local("Liberation Mono");ascent-override:107%;descent-override:29%}'
showcase=$(sed -n 's/.*href="\([^"]*\)">\(<[^>]*>\)*Markup showcase.*/\1/p' "$WORK/edition/index.html" | head -1)
[ -f "$WORK/edition/$showcase" ] || { echo "FAIL: the index links no markup showcase"; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is needed (bash scripts/deps.sh installs it)"; exit 1; }
cp "$SRC/tests/e2e/html_probe.js" "$WORK/edition/probe.js"
shoot() {  # page png: a screenshot at one pixel per CSS pixel
  timeout 90 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$WORK/profile.$RANDOM" --force-device-scale-factor=1 --window-size=1000,700 \
    --virtual-time-budget=2000 --screenshot="$2" "file://$1" >/dev/null 2>"$WORK/browser.log"
}
faces=() n=0
while read -r face; do
  for page in index.html "$showcase"; do
    n=$((n + 1)) copy="$WORK/edition/probe.$n.html"
    sed -e "s|^</style>|$tall .screen{font-family:$face}</style>|" \
      -e 's|</body>|<script src="probe.js"></script></body>|' "$WORK/edition/$page" >"$copy"
    fig=$(dom "$copy" --virtual-time-budget=2000 | grep -o 'data-probe="[^"]*"' | sed 's/^data-probe="//; s/"$//') || true
    read -r have scroll client bar x y w h pitch <<<"$fig"
    [ -n "${client:-}" ] || { echo "FAIL: $page in $face could not be measured"; exit 1; }
    if [ "$have" = 0 ]; then
      echo "note: no font $face here"
      continue 2
    fi
    [ "$scroll" = "$client" ] && [ "$bar" = 0 ] ||
      { echo "FAIL: in $face the box of $page scrolls: scroll height $scroll, client height $client, scrollbar $bar px"; exit 1; }
    # The tall face draws another font's glyphs: its box lines need not meet.
    [ "$page" = "$showcase" ] && [ "$face" != tall ] || continue
    [ -n "${pitch:-}" ] || { echo "FAIL: the markup showcase has no ║ between box lines"; exit 1; }
    shoot "$copy" "$WORK/shot.png" || { echo "FAIL: no screenshot of $page in $face"; exit 1; }
    joint=$(python3 "$SRC/tests/e2e/png_probe.py" "$WORK/shot.png" "$x" "$y" "$w" "$h" "$pitch") ||
      { echo "FAIL: in $face the showcase's ║ breaks between rows ($joint; rows $pitch px apart)"; exit 1; }
  done
  # Descenders reach below their row: the next row's background must not hide them.
  for under in '<span class="f15 b4">           </span>' ''; do
    sed -n '1,/^<\/style>/p' "$WORK/edition/index.html" | sed "s|^</style>|$tall .screen{font-family:$face}</style>|"
    printf '</head>\n<body>\n<pre class="screen"><span class="f15 b1">gjpqy gjpqy</span>\n%s\n</pre>\n</body>\n</html>\n' "$under"
  done >"$WORK/edition/rows.html"
  sed -n '1,/^<\/html>/p' "$WORK/edition/rows.html" >"$WORK/edition/under.html"
  sed '1,/^<\/html>/d' "$WORK/edition/rows.html" >"$WORK/edition/alone.html"
  shoot "$WORK/edition/under.html" "$WORK/under.png" && shoot "$WORK/edition/alone.html" "$WORK/alone.png" ||
    { echo "FAIL: no screenshot of two rows in $face"; exit 1; }
  cut=$(python3 "$SRC/tests/e2e/png_probe.py" covered "$WORK/under.png" "$WORK/alone.png") ||
    { echo "FAIL: in $face a row's background hides the descenders of the row above ($cut)"; exit 1; }
  faces+=("$face")
done < <(tr ',' '\n' <<<"$fonts,tall")
[ "${faces[*]:-tall}" != tall ] || { echo "FAIL: none of the fonts the pages name is here: $fonts"; exit 1; }
echo "PASS: index shows its first line; $href shows article $name; in ${faces[*]} the box does not scroll, box lines join and descenders stay whole"

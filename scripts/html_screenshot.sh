#!/usr/bin/env bash
# Writes the sample magazine's HTML edition and photographs one of its pages
# with headless chromium (scripts/deps.sh installs it).
#   bash scripts/html_screenshot.sh [PNG] [PAGE]
# PNG defaults to doc/html_edition.png, PAGE to index.html. The program is
# build/bin/korvu (KORVU overrides it).
set -euo pipefail
cd "$(dirname "$0")/.."
png=${1:-doc/html_edition.png}
page=${2:-index.html}
korvu=${KORVU:-build/bin/korvu}
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || { echo "chromium is not installed (bash scripts/deps.sh installs it)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/korvu_shot.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$korvu" --html "$work/edition" data/EKLA.DAT
"$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=800,560 \
  --screenshot="$work/shot.png" "file://$work/edition/$page" >/dev/null 2>&1
mv "$work/shot.png" "$png"
echo "$png"

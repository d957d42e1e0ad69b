#!/usr/bin/env bash
# Builds KORVU (only the reader and its sample) and starts it on the bundled
# sample magazine; parameters go to the reader.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ ! -x build/bin/korvu ]; then
  echo "korvu: the reader is not built yet" >&2
  exit 1
fi
exec build/bin/korvu "$@"

#!/usr/bin/env bash
# Builds KORVU and starts it on the bundled sample magazine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ ! -x build/bin/korvu ]; then
  echo "korvu: the reader is not built yet" >&2
  exit 1
fi
exec build/bin/korvu "$@"

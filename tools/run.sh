#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts the pattern design program (with
# --layora first, the marker program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
if [ "${1:-}" = "--layora" ]; then
  shift
  exec build/dev/marker/Layora "$@"
fi
if [ -x build/dev/pattern/Velmora ]; then
  exec build/dev/pattern/Velmora "$@"
fi
echo "Built the shared libraries. The pattern design program (Velmora) does not exist yet: nothing to start."

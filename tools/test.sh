#!/usr/bin/env bash
# Installs what is missing, builds the whole suite under the sanitizers and runs every test, then
# builds it again with the optimisation of the programs people run and runs every test there too;
# last, checks that every source compiles alone (a missing include that a unity batch hides):
# the `alone` preset parses each source on its own and generates nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
for preset in test test-opt; do
  echo "== Tests: preset ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "$(nproc)"
  ctest --preset "${preset}" -j "$(nproc)"
done
echo "== Every source alone: preset alone"
cmake --preset alone >/dev/null
cmake --build --preset alone -j "$(nproc)"

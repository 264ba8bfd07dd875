#!/usr/bin/env bash
# Installs what is missing, builds the whole suite under the sanitizers and runs every test, then
# builds it again with the optimisation of the programs people run and runs every test there too.
# Every source parsed and checked alone (a missing include that a unity batch hides) is the
# `alone` preset's job: `cmake --preset alone && cmake --build --preset alone`; it is not run here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
for preset in test test-opt; do
  echo "== Tests: preset ${preset}"
  cmake --preset "${preset}" >/dev/null
  cmake --build --preset "${preset}" -j "$(nproc)"
  ctest --preset "${preset}" -j "$(nproc)"
done

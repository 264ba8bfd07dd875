#!/usr/bin/env bash
# Rewrites the seed files (seed-*) of every corpus with the project's own writers. Run it when a
# writer or an entity kind changes; what fuzzing added to the corpora stays.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset test >/dev/null
cmake --build --preset test --target fuzz_seed_writer >/dev/null
build/test/fuzz/fuzz_seed_writer fuzz/corpus
cmake --build --preset test --target fuzz_marker_seed_writer >/dev/null
build/test/fuzz/fuzz_marker_seed_writer fuzz/corpus

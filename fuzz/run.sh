#!/usr/bin/env bash
# Fuzzes the readers of outside bytes: fuzz/run.sh MINUTES WORKERS [--merge] [READER...]
#
# Builds the fuzz preset (clang, libFuzzer, ASan, UBSan; bash tools/install-deps.sh installs
# what it needs) and runs each reader's harness (all of them when none is named) for
# MINUTES minutes on WORKERS processes, one harness after the other, with the limits the readers
# must keep: one second per input, 2 GB of memory. fuzz/dict/READER.dict, where there is one, gives
# the tokens of the reader's format. Each harness starts from its corpus in
# fuzz/corpus/READER (or the folder ReaderChecks.cpp names) and what earlier runs found, kept in
# build/fuzz/work/READER.
#
# A harness stops at its first finding (crash, sanitizer report, leak, memory), which is
# minimised and copied into the reader's corpus as finding-*, where the replay test (fuzz_tests) reads it in every test run:
# fix the reader, then commit the file with the fix. A timeout does not stop the run: the limit is
# wall time, which a loaded machine stretches, so each input that timed out is run again alone
# afterwards and counts as a finding only when it takes too long again; the others are named in
# the summary as timeouts that did not recur. --merge also merges the inputs that found new
# coverage into the corpus (set-cover minimised), to give the replay test a wider net.
#
# The closing lines give per harness the executions per second, the coverage (edges, features)
# and the number of findings; build/fuzz/logs/READER.log holds the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh MINUTES WORKERS [--merge] [READER...]" >&2
  exit 2
fi
minutes=$1
workers=$2
shift 2
merge=0
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  readers=(entity_record clipboard_block pattern_file autosave_file settings_ini text_codec packed_dib size_table
           grid_transfer_text nest_instance formula_list digitizer_record block_file curve_library curve_preview
           piece_file piece_file_add stroke_font extend_file piece_file_head gradora_piece_file marker_piece)
  # The marker program's readers (MarkerReaderChecks.cpp).
  readers+=(fabric_block fabric_library piece_bar_section mark_file lay_file)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$workers" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
limits=(-timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len=65536)

mkdir -p build/fuzz/logs
summary=()
for reader in "${readers[@]}"; do
  harness="build/fuzz/fuzz/fuzz_$reader"
  # The corpus folders of ReaderChecks() (ReaderChecks.cpp): fuzz/corpus/READER unless the
  # reader's own folder keeps its seeds.
  case "$reader" in
    packed_dib) corpus="ui/tests/corpus/dib" ;;
    *) corpus="fuzz/corpus/$reader" ;;
  esac
  work="build/fuzz/work/$reader"
  findings="build/fuzz/findings/$reader"
  log="build/fuzz/logs/$reader.log"
  if [ ! -x "$harness" ]; then
    echo "no harness $harness" >&2
    exit 2
  fi
  mkdir -p "$work" "$findings" "$corpus"
  dict=()
  if [ -f "fuzz/dict/$reader.dict" ]; then
    dict=(-dict="fuzz/dict/$reader.dict")
  fi
  rm -f "$findings"/*

  echo "fuzzing $reader for $minutes min on $workers workers"
  "$harness" "${limits[@]}" "${dict[@]}" -fork="$workers" -ignore_timeouts=1 -ignore_ooms=0 \
    -max_total_time=$((minutes * 60)) -artifact_prefix="$findings/" -print_final_stats=1 \
    "$work" "$corpus" >"$log" 2>&1 || true

  # An input that timed out is a finding when it times out again, run alone three times.
  unrepeated=0
  for artifact in "$findings"/timeout-*; do
    [ -f "$artifact" ] || continue
    again=0
    for _ in 1 2 3; do
      if ! "$harness" "${limits[@]}" -runs=1 "$artifact" >>"$log" 2>&1; then again=1; break; fi
    done
    if [ $again = 0 ]; then
      echo "timeout not repeated: $artifact" >>"$log"
      unrepeated=$((unrepeated + 1))
      rm -f "$artifact"
    fi
  done

  # A harness stops at its first finding; the workers may have saved a few at once.
  found=0
  for artifact in "$findings"/*; do
    [ -f "$artifact" ] || continue
    found=$((found + 1))
    [ $found -le 3 ] || continue
    minimised="$artifact.min"
    "$harness" "${limits[@]}" -minimize_crash=1 -max_total_time=60 -exact_artifact_path="$minimised" \
      "$artifact" >>"$log" 2>&1 || true
    [ -s "$minimised" ] || cp "$artifact" "$minimised"
    kind=$(basename "$artifact" | cut -d- -f1)
    cp "$minimised" "$corpus/finding-$kind-$(sha1sum "$minimised" | cut -c1-12)"
  done

  if [ "$merge" = 1 ]; then
    "$harness" "${limits[@]}" -merge=1 "$corpus" "$work" >>"$log" 2>&1 || true
  fi

  # The last status line of the fork mode: "#RUNS: cov: EDGES ft: FEATURES corp: N ... time: Ts".
  stats=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$stats")
  secs=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$stats")
  cov=$(sed -E 's/.* cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/edges \1, features \2, corpus \3/' <<<"$stats")
  rate=0
  if [ -n "$secs" ] && [ "$secs" -gt 0 ] 2>/dev/null; then rate=$((runs / secs)); fi
  summary+=("$reader: $runs runs in ${secs}s ($rate execs/s), $cov, findings $found, timeouts not repeated $unrepeated")
done

echo
for line in "${summary[@]}"; do
  echo "$line"
done

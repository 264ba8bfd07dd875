#!/bin/bash
# How the lay engine trades time for threads: every instance on every seed, laid by `nest` with
#   2 threads for 60 s, 2 threads for 120 s, 8 threads for 30 s and 8 threads for 60 s,
# then a table of the utilisation of each (per seed and the mean) and how the runs compare:
# 8 threads for 30 s against 2 threads for 120 s (the same processor time in a quarter of the wall
# time) and 8 threads for 60 s against 2 threads for 60 s.
#
# Every run is pinned to cores of its own with taskset: the 8-thread runs one after another on cores
# 0-7, the 2-thread runs up to four at a time, each on a pair of cores (0-1, 2-3, 4-5, 6-7), after the
# 8-thread runs. The machine's load is printed before and after (uptime); a busy machine lays worse.
# A run counts only when nest exits with 0 (its lay passed the independent check and holds every
# copy); any other run is named and left out of the means.
#
# usage: nesting/bench/threads.sh [NEST] [OUTDIR]
#   NEST    the nest program (default build/bench/nesting/nest, else build/dev/nesting/nest)
#   OUTDIR  where each run's figures and lay go (default a new folder under /tmp)
# The environment may narrow the run: INSTANCES (names in nesting/tests/data, default the seven),
# SEEDS (default "1 2 3"), SCALE (multiplies every time limit, default 1: 0.1 for a quick look).
set -u

here=$(cd "$(dirname "$0")" && pwd)
data="$here/../tests/data"
nest=${1:-}
if [ -z "$nest" ]; then
    for candidate in build/bench/nesting/nest build/dev/nesting/nest; do
        [ -x "$candidate" ] && nest=$candidate && break
    done
fi
if [ -z "$nest" ] || [ ! -x "$nest" ]; then
    echo "threads.sh: no nest program found; build it (cmake --build --preset dev --target nest) or name it" >&2
    exit 2
fi
out=${2:-$(mktemp -d /tmp/nest-threads.XXXXXX)}
mkdir -p "$out"
instances=${INSTANCES:-"albano blaz1 fu jakobs1 shapes0 shirts trousers"}
seeds=${SEEDS:-"1 2 3"}
scale=${SCALE:-1}
if [ "$(nproc)" -lt 8 ]; then
    echo "threads.sh: needs 8 cores, this machine runs $(nproc)" >&2
    exit 2
fi

# run THREADS SECONDS INSTANCE SEED CORES: one lay, its figures in OUTDIR.
run() {
    local threads=$1 seconds=$2 instance=$3 seed=$4 cores=$5
    local name="$out/$instance.t$threads.s$seconds.seed$seed"
    local limit
    limit=$(awk -v s="$seconds" -v k="$scale" 'BEGIN { printf "%g", s * k }')
    taskset -c "$cores" "$nest" "$data/$instance.json" --threads "$threads" --seconds "$limit" --seed "$seed" \
        --out "$name.lay.json" >"$name.txt" 2>"$name.err"
    echo "$?" >"$name.rc"
}

echo "nest: $nest"
echo "results: $out"
echo "load before: $(uptime)"
start=$(date +%s)

for instance in $instances; do
    for seed in $seeds; do
        run 8 30 "$instance" "$seed" 0-7
        run 8 60 "$instance" "$seed" 0-7
    done
done

# The 2-thread runs, longest first, each to the pair of cores with the least work queued.
pairs=(0-1 2-3 4-5 6-7)
queued=(0 0 0 0)
lists=("" "" "" "")
for seconds in 120 60; do
    for instance in $instances; do
        for seed in $seeds; do
            slot=0
            for k in 1 2 3; do
                [ "${queued[$k]}" -lt "${queued[$slot]}" ] && slot=$k
            done
            queued[$slot]=$((queued[slot] + seconds))
            lists[$slot]+="$seconds $instance $seed;"
        done
    done
done
for slot in 0 1 2 3; do
    (
        IFS=';'
        for job in ${lists[$slot]}; do
            IFS=' ' read -r seconds instance seed <<<"$job"
            run 2 "$seconds" "$instance" "$seed" "${pairs[$slot]}"
        done
    ) &
done
wait

echo "load after: $(uptime)"
echo "wall time: $(($(date +%s) - start)) s"
echo

# figure THREADS SECONDS INSTANCE SEED: the utilisation, or the failure.
figure() {
    local name="$out/$3.t$1.s$2.seed$4"
    local rc
    rc=$(cat "$name.rc" 2>/dev/null || echo missing)
    if [ "$rc" != 0 ]; then
        echo "failed($rc)"
        return
    fi
    awk '/^utilisation/ { printf "%.2f", $2 }' "$name.txt"
}

configs=("2 60" "2 120" "8 30" "8 60")
means=()
echo "Utilisation in % (seeds $seeds, then their mean):"
echo
echo "| instance | 2 threads, 60 s | 2 threads, 120 s | 8 threads, 30 s | 8 threads, 60 s |"
echo "|---|---|---|---|---|"
declare -A sum count
failures=0
for instance in $instances; do
    line="| $instance |"
    for config in "${configs[@]}"; do
        read -r threads seconds <<<"$config"
        values="" total=0 n=0
        for seed in $seeds; do
            v=$(figure "$threads" "$seconds" "$instance" "$seed")
            values+="${values:+ / }$v"
            case $v in
            failed*) failures=$((failures + 1)) ;;
            *)
                total=$(awk -v a="$total" -v b="$v" 'BEGIN { print a + b }')
                n=$((n + 1))
                ;;
            esac
        done
        mean=$(awk -v t="$total" -v n="$n" 'BEGIN { if (n) printf "%.2f", t / n; else print "-" }')
        line+=" $values ($mean) |"
        if [ "$n" -gt 0 ]; then
            sum[$config]=$(awk -v a="${sum[$config]:-0}" -v b="$mean" 'BEGIN { print a + b }')
            count[$config]=$((${count[$config]:-0} + 1))
        fi
    done
    echo "$line"
done
line="| mean |"
for config in "${configs[@]}"; do
    means[${#means[@]}]=$(awk -v s="${sum[$config]:-0}" -v n="${count[$config]:-0}" \
        'BEGIN { if (n) printf "%.2f", s / n; else print "nan" }')
    line+=" ${means[${#means[@]}-1]} |"
done
echo "$line"
echo
awk -v a="${means[2]}" -v b="${means[1]}" 'BEGIN { printf "8 threads for 30 s against 2 threads for 120 s: %+.2f points\n", a - b }'
awk -v a="${means[3]}" -v b="${means[0]}" 'BEGIN { printf "8 threads for 60 s against 2 threads for 60 s: %+.2f points\n", a - b }'
if [ "$failures" -gt 0 ]; then
    echo "$failures runs failed (left out of the means): see the .err and .rc files in $out"
    exit 1
fi

#!/bin/bash
# How the take-off grows with the building: generated buildings of 10,000 and
# 100,000 elements with square columns, and of 10,000 with round columns and
# with sloped members, each taken off on 1, 2 and 4 threads pinned to cores.
# One line per run: the CPU time of all threads (user + system), the wall
# time, the share of its cores the run kept busy (CPU time over threads x
# wall), the peak memory of the process, the machine's load as it began, and
# whether its bill is byte for byte the model's first one-thread bill. Each
# run's bill is kept, so that bills of two builds can be compared with cmp.
#
#   bench/Takeoff/scale.sh GENERATOR [OUT_DIR]
#
# GENERATOR is the model generator (genmodel.py); it is given the building,
# a size, 10 storeys and --variant square|round|sloped --foundations.
# Settings (environment): QTKCALC (default build/Tools/qtkcalc/qtkcalc),
# BUILDING (default examples/building.json), RULES (default the sample rules),
# FIRST_CPU (the first core to pin to, default 0), MODELS ("10k-square ..."
# to run fewer; the full list takes some minutes), ROUNDS (default 1: each
# model's 1, 2 and 4 thread runs again, back to back, that many times; a
# virtual machine's cores change speed within minutes, and a speed-up is only
# worth quoting as the spread of several rounds), EACH_CORE (1: the 1-thread
# run is made on each of the four cores the 4-thread run takes, one after
# another; a virtual machine's cores need not run at one speed at a time, and
# a speed-up is then worth quoting against the mean of the four; 2: then also
# the four 1-thread runs at once, one on each of those cores, marked "at once":
# what one thread takes while the other three cores are busy as well, the
# share of a speed-up the machine's shared caches, memory and clock take).
# Not part of the test suite: figures are only worth comparing on a quiet
# machine, or as CPU time.
set -euo pipefail

generator=${1:?usage: scale.sh GENERATOR [OUT_DIR]}
out=${2:-build/bench-scale}
root=$(cd "$(dirname "$0")/../.." && pwd)
qtkcalc=${QTKCALC:-$root/build/Tools/qtkcalc/qtkcalc}
building=${BUILDING:-$root/examples/building.json}
rules=${RULES:-$root/examples/rules/sample-rules.json}
first=${FIRST_CPU:-0}
models=${MODELS:-10k-square 10k-round 10k-sloped 100k-square}
rounds=${ROUNDS:-1}
each_core=${EACH_CORE:-0}

mkdir -p "$out"

# Takes off MODEL on THREADS threads pinned to CORES; the bill goes to
# MODEL-TAG.csv, the times to MODEL-TAG.time.
run_one() {
    local model=$1 threads=$2 cores=$3 tag=$4
    /usr/bin/time -f '%U %S %e %M' -o "$out/$model-$tag.time" taskset -c "$cores" "$qtkcalc" takeoff \
        "$out/$model.json" --rules "$rules" --format csv -j "$threads" >"$out/$model-$tag.csv" \
        2>"$out/$model-$tag.log" ||
        { echo "$model on $threads threads failed: see $out/$model-$tag.log" >&2; exit 1; }
}

# One line of the table for the run run_one made under TAG, begun at LOAD.
report() {
    local model=$1 threads=$2 cores=$3 tag=$4 load=$5 user sys wall rss cpu busy same
    read -r user sys wall rss <"$out/$model-$tag.time"
    same=same
    cmp -s "$out/$model-$tag.csv" "$out/$model-first.csv" || same=DIFFERS
    cpu=$(echo "$user + $sys" | bc)
    busy=-
    [ "$(echo "$wall > 0" | bc)" = 1 ] && busy=$(printf '%.2f' "$(echo "$cpu / ($threads * $wall)" | bc -l)")
    printf '%-12s %7d %9.2f %9.2f %6s %9.0f %6s %-7s %s\n' "$model" "$threads" "$cpu" "$wall" "$busy" \
        "$(echo "$rss / 1024" | bc)" "$load" "$same" "$cores"
}
printf '%-12s %7s %9s %9s %6s %9s %6s %-7s %s\n' model threads cpu_s wall_s busy peak_MB load bill cores
for model in $models; do
    size=${model%%-*}
    variant=${model#*-}
    count=$((${size%k} * 1000))
    json=$out/$model.json
    [ -s "$json" ] || python3 "$generator" "$building" "$count" 10 "$json" --variant "$variant" --foundations >/dev/null
    for ((round = 1; round <= rounds; round++)); do
        runs="1 2 4"
        if ((each_core >= 1)); then
            runs="1@$first 1@$((first + 1)) 1@$((first + 2)) 1@$((first + 3))"
            ((each_core == 2)) && runs="$runs together"
            runs="$runs 2 4"
        fi
        for run in $runs; do
            if [ "$run" = together ]; then
                load=$(cut -d' ' -f1 /proc/loadavg)
                pids=()
                for ((k = 0; k < 4; k++)); do
                    run_one "$model" 1 $((first + k)) together-$k &
                    pids+=($!)
                done
                for pid in "${pids[@]}"; do
                    wait "$pid" || exit 1
                done
                for ((k = 0; k < 4; k++)); do
                    report "$model" 1 "$((first + k)) (4 at once)" together-$k "$load"
                done
                continue
            fi
            threads=${run%@*}
            load=$(cut -d' ' -f1 /proc/loadavg)
            cores=$first-$((first + threads - 1))
            [ "$run" != "$threads" ] && cores=${run#*@}
            run_one "$model" "$threads" "$cores" "$threads"
            if ((round == 1)) && [ "$run" = "${runs%% *}" ]; then
                cp "$out/$model-$threads.csv" "$out/$model-first.csv"
            fi
            report "$model" "$threads" "$cores" "$threads" "$load"
        done
    done
done

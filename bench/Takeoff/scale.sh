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
# a speed-up is then worth quoting against the mean of the four).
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
printf '%-12s %7s %9s %9s %6s %9s %6s %-7s %s\n' model threads cpu_s wall_s busy peak_MB load bill cores
for model in $models; do
    size=${model%%-*}
    variant=${model#*-}
    count=$((${size%k} * 1000))
    json=$out/$model.json
    [ -s "$json" ] || python3 "$generator" "$building" "$count" 10 "$json" --variant "$variant" --foundations >/dev/null
    for ((round = 1; round <= rounds; round++)); do
        runs="1 2 4"
        ((each_core == 1)) && runs="1@$first 1@$((first + 1)) 1@$((first + 2)) 1@$((first + 3)) 2 4"
        for run in $runs; do
            threads=${run%@*}
            load=$(cut -d' ' -f1 /proc/loadavg)
            cores=$first-$((first + threads - 1))
            [ "$run" != "$threads" ] && cores=${run#*@}
            bill=$out/$model-$threads.csv
            /usr/bin/time -f '%U %S %e %M' -o "$out/time" taskset -c "$cores" "$qtkcalc" takeoff "$json" \
                --rules "$rules" --format csv -j "$threads" >"$bill" 2>"$out/$model-$threads.log" ||
                { echo "$model on $threads threads failed: see $out/$model-$threads.log" >&2; exit 1; }
            read -r user sys wall rss <"$out/time"
            if ((round == 1)) && [ "$run" = "${runs%% *}" ]; then
                cp "$bill" "$out/$model-first.csv"
            fi
            same=same
            cmp -s "$bill" "$out/$model-first.csv" || same=DIFFERS
            cpu=$(echo "$user + $sys" | bc)
            busy=-
            [ "$(echo "$wall > 0" | bc)" = 1 ] && busy=$(printf '%.2f' "$(echo "$cpu / ($threads * $wall)" | bc -l)")
            printf '%-12s %7d %9.2f %9.2f %6s %9.0f %6s %-7s %s\n' "$model" "$threads" "$cpu" "$wall" "$busy" \
                "$(echo "$rss / 1024" | bc)" "$load" "$same" "$cores"
        done
    done
done

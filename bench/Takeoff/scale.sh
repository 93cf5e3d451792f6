#!/bin/bash
# How the take-off grows with the building: generated buildings of 10,000 and
# 100,000 elements with square columns, and of 10,000 with round columns and
# with sloped members, each taken off on 1, 2 and 4 threads pinned to cores.
# One line per run: the CPU time of all threads (user + system), the wall
# time, the peak memory of the process and the machine's load as it began.
# Each run's bill is kept, so that bills of two builds or two thread counts
# can be compared with cmp.
#
#   bench/Takeoff/scale.sh GENERATOR [OUT_DIR]
#
# GENERATOR is the model generator (genmodel.py); it is given the building,
# a size, 10 storeys and --variant square|round|sloped --foundations.
# Settings (environment): QTKCALC (default build/Tools/qtkcalc/qtkcalc),
# BUILDING (default examples/building.json), RULES (default the sample rules),
# FIRST_CPU (the first core to pin to, default 0), MODELS ("10k-square ..."
# to run fewer; the full list takes some minutes).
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

mkdir -p "$out"
printf '%-12s %7s %9s %9s %9s %6s\n' model threads cpu_s wall_s peak_MB load
for model in $models; do
    size=${model%%-*}
    variant=${model#*-}
    count=$((${size%k} * 1000))
    json=$out/$model.json
    [ -s "$json" ] || python3 "$generator" "$building" "$count" 10 "$json" --variant "$variant" --foundations >/dev/null
    for threads in 1 2 4; do
        load=$(cut -d' ' -f1 /proc/loadavg)
        cores=$first-$((first + threads - 1))
        /usr/bin/time -f '%U %S %e %M' -o "$out/time" taskset -c "$cores" "$qtkcalc" takeoff "$json" \
            --rules "$rules" --format csv -j "$threads" >"$out/$model-$threads.csv" 2>"$out/$model-$threads.log" ||
            { echo "$model on $threads threads failed: see $out/$model-$threads.log" >&2; exit 1; }
        read -r user sys wall rss <"$out/time"
        printf '%-12s %7d %9.1f %9.1f %9.0f %6s\n' "$model" "$threads" "$(echo "$user + $sys" | bc)" "$wall" \
            "$(echo "$rss / 1024" | bc)" "$load"
    done
done

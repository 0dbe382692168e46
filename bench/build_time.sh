#!/bin/sh
# Release build from clean, with each generator in turns in one run:
# Ninja, and CMake's default Makefiles both in parallel and as
# `cmake --build` runs them when given no -j (one job at a time). Prints the
# median wall time of each, the cores and the load average before the run.
#   sh bench/build_time.sh [--rounds N] [--jobs J]     (defaults 3 and nproc)
# The configure step is not counted; the folders live in build/build-time
# and are removed afterwards.
set -eu
cd "$(dirname "$0")/.."
rounds=3 jobs=$(nproc)
while [ $# -gt 0 ]; do
    case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "usage: bench/build_time.sh [--rounds N] [--jobs J]" >&2; exit 2 ;;
    esac
done
case $rounds$jobs in *[!0-9]*) echo "rounds and jobs are whole numbers" >&2; exit 2 ;; esac
[ "$rounds" -gt 0 ] && [ "$jobs" -gt 0 ] || { echo "rounds and jobs must be at least 1" >&2; exit 2; }

for tool in cmake ninja make; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "build_time.sh: no $tool; install with: sh scripts/ensure-packages build bench" >&2; exit 1; }
done

top=build/build-time
trap 'rm -rf "$top"' EXIT
load=$(cut -d' ' -f1-3 /proc/loadavg)

# seconds CASE GENERATOR BUILD_ARGS...: one clean build, its wall time in s.
seconds() {
    dir=$top/$1; generator=$2; shift 2
    rm -rf "$dir"
    cmake -S . -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE=Release >/dev/null
    start=$(date +%s.%N)
    cmake --build "$dir" "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$start $end" | awk '{printf "%.1f\n", $2 - $1}'
}

mkdir -p "$top"
times=$top/times
for round in $(seq "$rounds"); do
    echo "ninja $(seconds ninja Ninja -j "$jobs")" >>"$times"
    echo "make-parallel $(seconds make-j 'Unix Makefiles' -j "$jobs")" >>"$times"
    echo "make-serial $(seconds make-1 'Unix Makefiles')" >>"$times"
    echo "round $round of $rounds done" >&2
done

# The middle time; for an even count the mean of the two middle ones, as the
# Python benches take it (tests/harness/stats.py).
median() {
    grep "^$1 " "$times" | cut -d' ' -f2 | sort -n |
        awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else printf "%.1f\n", (v[NR/2] + v[NR/2+1]) / 2}'
}
echo "Release build from clean, $(nproc) cores, load average before: $load; medians of $rounds rounds"
printf '%-34s %8s\n' "generator" "wall s"
printf '%-34s %8s\n' "Ninja, -j $jobs" "$(median ninja)"
printf '%-34s %8s\n' "Unix Makefiles, -j $jobs" "$(median make-parallel)"
printf '%-34s %8s\n' "Unix Makefiles, no -j (one job)" "$(median make-serial)"
echo "program: $(stat -c %s "$top/ninja/linux/miravolt") bytes"

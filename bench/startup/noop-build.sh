#!/usr/bin/env bash
# The time of `make build` when nothing changed: what a second `make run` waits before the app
# starts. Prints seconds, the best of a few runs and their median.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
runs=${RUNS:-5}

make --no-print-directory build BUILD_DIR="$build_dir" >/dev/null
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  make --no-print-directory build BUILD_DIR="$build_dir" >/dev/null
  times+=($((($(date +%s%N) - start) / 1000000)))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
echo "no-op make build: best $(seconds "${sorted[0]}") s, median $(seconds "${sorted[runs / 2]}") s over $runs runs (target: under 3 s)"

#!/usr/bin/env bash
# Builds the store benchmark in Release (build-bench/) and prints, for a received history of
# 100 and of 10,000 entries, the open time and the cost of recording one more file, with the
# 10,000/100 ratios. Figures only; nothing is asserted.
# Usage: bench/store.sh
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDRAVNEL_BUILD_APP=OFF -DDRAVNEL_BUILD_TESTS=OFF -DDRAVNEL_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target store_bench -j "$(nproc)" >/dev/null
"$dir/bench/store_bench"

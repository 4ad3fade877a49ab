#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/) and runs them all. Extra arguments go to each
# benchmark program (for instance --benchmark_filter=Dispatch).
source "$(dirname "$0")/scripts/common.sh"
nomlet_install
dir="$NOMLET_ROOT/build-bench"
nomlet_build "$dir" Release -DNOMLET_BUILD_TESTS=OFF -DNOMLET_BUILD_BENCH=ON
cd "$NOMLET_ROOT"
for program in "$dir"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done

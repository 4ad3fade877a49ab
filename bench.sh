#!/usr/bin/env bash
# Builds the benchmarks (Release, build-bench/), runs them all and prints one summary table: each
# figure beside its reference from the same run, with the ratio. Extra arguments go to each
# benchmark program (for instance --benchmark_filter=Dispatch or --benchmark_repetitions=5; with
# repetitions the table takes the medians).
source "$(dirname "$0")/scripts/common.sh"
nomlet_install
dir="$NOMLET_ROOT/build-bench"
nomlet_build "$dir" Release -DNOMLET_BUILD_TESTS=OFF -DNOMLET_BUILD_BENCH=ON
cd "$NOMLET_ROOT"
results="$dir/results"
rm -rf "$results"
mkdir -p "$results"
failed=()
for program in "$dir"/bench/bench_*; do
  [ -x "$program" ] || continue
  name="$(basename "$program")"
  echo "== $name"
  # One program that fails does not keep the others from running; the run fails at the end.
  if ! "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@"; then
    echo "bench.sh: $name failed" >&2
    failed+=("$name")
  fi
done
echo
"$dir/bench/summarize" "$results"
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: failed: ${failed[*]}" >&2
  exit 1
fi

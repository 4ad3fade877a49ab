#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/) with clang and libFuzzer in build-fuzz/ and runs each
# for SECONDS (default 10) on a copy of its committed corpus; new inputs stay in
# build-fuzz/corpus/<target>/, crashes in build-fuzz/crashes/<target>/. Commit a crash input
# under tests/fuzz/corpus/<target>/ once it is fixed, so that the normal test run replays it.
#   ./fuzz.sh [SECONDS] [TARGET...]
source "$(dirname "$0")/scripts/common.sh"
seconds="${1:-10}"
shift || true
dir="$NOMLET_ROOT/build-fuzz"
NOMLET_WITH_FUZZ=1 nomlet_install
# Only the fuzz targets and the libraries they read with are built.
cmake -S "$NOMLET_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DNOMLET_FUZZ=ON -DNOMLET_BUILD_TESTS=ON >/dev/null
cmake --build "$dir" -j "$NOMLET_JOBS" --target nomlet_fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$NOMLET_ROOT"/tests/fuzz/corpus/*/; do targets+=("$(basename "$source")"); done
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  crashes="$dir/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  cp -n "$NOMLET_ROOT/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  if ! "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" > "$dir/fuzz-$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$dir/fuzz-$target.log"
  else
    grep -E "stat::number_of_executed_units|Done" "$dir/fuzz-$target.log" | head -2
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]} (inputs in $dir/crashes/)"
  exit 1
fi
echo "fuzz: no failures"

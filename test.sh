#!/usr/bin/env bash
# Sets up, builds and runs the test suite with CTest.
#   ./test.sh             Release build in build/
#   ./test.sh --sanitize  the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
#                         in build-sanitize/
# Further arguments go to ctest (for instance -R EventDispatcher).
source "$(dirname "$0")/scripts/common.sh"
dir="$NOMLET_ROOT/build"
cmake_args=(-DNOMLET_BUILD_TESTS=ON)
type=Release
if [ "${1:-}" = "--sanitize" ]; then
  shift
  dir="$NOMLET_ROOT/build-sanitize"
  type=Debug
  # Line tables are enough for the sanitizers' reports and cost far less to build than full
  # debug information.
  cmake_args+=(-DNOMLET_SANITIZE=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g1")
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
nomlet_install
nomlet_build "$dir" "$type" "${cmake_args[@]}"
cd "$dir"
ctest --output-on-failure -j "$NOMLET_JOBS" --timeout 300 "$@"

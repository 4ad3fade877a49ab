# Shared by run.sh, test.sh and bench.sh: install what is missing, then configure and build.
# Usage: nomlet_build BUILD_DIR BUILD_TYPE [cmake args...]
set -euo pipefail

NOMLET_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NOMLET_JOBS="${NOMLET_JOBS:-$(nproc)}"

# ccache (when installed) shares its cache between checkouts in different folders, and caches
# builds that use precompiled headers.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$NOMLET_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

nomlet_install() {
  bash "$NOMLET_ROOT/scripts/install-deps.sh"
}

nomlet_build() {
  local dir="$1" type="$2"
  shift 2
  cmake -S "$NOMLET_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "$NOMLET_JOBS"
}

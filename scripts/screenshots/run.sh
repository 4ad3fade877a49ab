#!/usr/bin/env bash
# Takes the screenshots of the main screen and the reward windows, each script at 540x960 and
# 1080x1920, on a fresh data folder and a fixed clock.
#   DISPLAY=:N scripts/screenshots/run.sh [OUT_DIR] [SCRIPT...]
# Needs a display (Xvfb :N -screen 0 1200x2000x24 &) and a built build/src/app/nomlet.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/build/screenshots}"
shift || true
mkdir -p "$out"
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=("$here"/*.txt)
for script in "${scripts[@]}"; do
  name="$(basename "$script" .txt)"
  for size in 540x960 1080x1920; do
    data="$(mktemp -d)"
    if ! "$root/build/src/app/nomlet" --data-dir "$data" --seed 7 --now 2026-03-02T09:00:00Z \
        --script "$script" --screenshot "$out/${name}_${size}.png" --size "$size" 2>"$out/${name}_${size}.log"; then
      echo "FAILED: $name $size (see $out/${name}_${size}.log)" >&2
    fi
    rm -rf "$data"
  done
  echo "$out/${name}_*.png"
done

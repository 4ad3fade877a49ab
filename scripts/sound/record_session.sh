#!/usr/bin/env bash
# Records the window game's sound through SDL's disk audio driver and checks the recording with
# check_recording.py: the first age's music and the eating sounds are heard, and nothing clips.
#   scripts/sound/record_session.sh [RAW_FILE] [FRAMES]
# The player of the session has automatic eating (a headless start makes the saves, nomlet-save
# turns it on), so the window eats by itself. Without DISPLAY an Xvfb is started on :78 and stopped again by its process id.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
game="${NOMLET_GAME:-$root/build/src/app/nomlet}"
saves="${NOMLET_SAVE_TOOL:-$root/build/src/tools/nomlet-save}"
raw="${1:-$(mktemp -t nomlet-session-XXXXXX.raw)}"
frames="${2:-450}"
data="$(mktemp -d -t nomlet-session-data-XXXXXX)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$data"
}
trap cleanup EXIT

printf 'wait 1\nquit\n' | "$game" --headless --data-dir "$data" >/dev/null 2>&1
"$saves" --data-dir "$data" export "$data/saves.json" >/dev/null
python3 - "$data/saves.json" <<'PY'
import json, sys
docs = json.load(open(sys.argv[1]))
docs["Attribute"]["AutoEat"] = True
json.dump(docs, open(sys.argv[1], "w"))
PY
"$saves" --data-dir "$data" import "$data/saves.json" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :78 -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:78
  sleep 1
fi
echo "record_session: $frames frames of the window game into $raw"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$game" --data-dir "$data" --frames "$frames"
python3 "$here/check_recording.py" "$raw" --rate 44100 --channels 2 --expect TakeFood EatFood ChewFood --music BGM1

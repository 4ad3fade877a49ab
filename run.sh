#!/usr/bin/env bash
# Sets up, builds (Release, into build/) and starts the game. Extra arguments go to the game.
source "$(dirname "$0")/scripts/common.sh"
nomlet_install
nomlet_build "$NOMLET_ROOT/build" Release
cd "$NOMLET_ROOT"
exec "$NOMLET_ROOT/build/src/app/nomlet" "$@"

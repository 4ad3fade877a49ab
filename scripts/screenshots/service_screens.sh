#!/usr/bin/env bash
# Screenshots of the shop, settings, leaderboard and debug console in the window, at a size given
# as WxH (default 540x960), into a folder (default /tmp/nomlet-shots). Needs a display (DISPLAY,
# for instance an Xvfb) and the build in build/.
#   scripts/screenshots/service_screens.sh 1080x1920 /tmp/shots
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
size="${1:-540x960}"
out="${2:-/tmp/nomlet-shots}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
script="$data/shots.txt"
cat > "$script" <<SCRIPT
cheat food
cheat food
wait 1
close UnlockUI
wait 1
cheat coupon 50
shop autoeat
wait 0.5
open ShopUICtrl
wait 1
screenshot $out/shop-$size.png
close ShopUICtrl
open SettingUICtrl
wait 1
click SettingUI:Panel/SfxToggle
wait 0.3
screenshot $out/setting-$size.png
close SettingUICtrl
open RankUICtrl
wait 1
screenshot $out/rank-$size.png
close RankUICtrl
key backquote
wait 1
screenshot $out/console-$size.png
SCRIPT
"$root/build/src/app/nomlet" --script "$script" --size "$size" --data-dir "$data/save" --now 2026-01-01T08:00:00Z
echo "screenshots in $out"

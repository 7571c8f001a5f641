#!/usr/bin/env bash
# Pictures of the game's window at four sizes on a virtual display: 405 x 720 (a small
# portrait window), 750 x 1334 (the design), 1600 x 900 (landscape) and 400 x 1000 (narrower
# than the design), each as the X server shows it, letterbox bars included. The window opens at the first size from the settings and
# is then resized by xdotool, as a player would drag its border.
#   tools/window_screenshots.sh [OUT_DIR]      (default: docs)
# Needs xvfb, xauth, xdotool and x11-apps (xwd); run from the source folder after `make build`.
set -euo pipefail

out=${1:-docs}
if [[ -z "${CAVE_SHOTS_INNER:-}" ]]; then
  for tool in xvfb-run xdotool xwd python3; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (apt-get install xvfb xauth xdotool x11-apps)" >&2; exit 1; }
  done
  mkdir -p "$out"
  CAVE_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1920x1400x24" "$0" "$out"
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo '{"windowX": 20, "windowY": 20, "windowWidth": 405, "windowHeight": 720}' >"$data/settings.json"
# The built-in player fills the grids; it stays in a window for as long as the pictures take.
./build/cave-merge --autoplay --seed 1 --frames 100000 --data-dir "$data" >"$data/run.log" 2>&1 &
game=$!
window=$(timeout 20 xdotool search --sync --name '^Cave Merge$' | head -n 1)
sleep 8  # some play: units on both grids
for size in 405x720 750x1334 1600x900 400x1000; do
  xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  sleep 1.5
  xwd -silent -id "$window" >"$data/shot.xwd"
  python3 tools/xwd_to_png.py "$data/shot.xwd" "$out/window-$size.png"
  echo "$out/window-$size.png"
done
kill "$game"  # SIGTERM: the game's own quit (it saves)
wait "$game" || true
grep -E "^.*(renderer|window) " "$data/run.log" | head -n 2

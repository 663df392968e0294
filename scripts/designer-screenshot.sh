#!/usr/bin/env bash
# Takes the README's picture of the example designer: starts it in a private Xvfb,
# selects a few objects with a Ctrl+drag as a user would, and saves the window as
# examples/designer/designer.png. Usage: scripts/designer-screenshot.sh [build-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
program=$build/examples/designer
out=$root/examples/designer/designer.png
[[ -x $program ]] || { echo "no $program: build first (make build)" >&2; exit 1; }

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1280x900x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -u 3 display
export DISPLAY=:$display
work=$(mktemp -d)
cleanup() {
  [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# No settings of the user's: the window takes the whole screen, as at a first start.
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
# The grid and the rulers shown, as View turns them on.
mkdir -p "$work/config/dzdesign"
printf '[View]\nShowGrid=1\nGridSize=20\nRulers=1\n' > "$work/config/dzdesign/designer.ini"

(cd "$work" && exec "$program") &
app=$!
for _ in $(seq 300); do
  win=$(xdotool search --onlyvisible --name '^Untitled - Designer$' 2>/dev/null | head -1 || true)
  [[ -n $win ]] && break
  sleep 0.1
done
[[ -n ${win:-} ]] || { echo "the designer did not open a window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
sleep 0.5

# The surface starts below the menu bar, the tool strip and the top ruler, right of
# the left ruler; the sample's third to fifth boxes lie at 340..760 x 60..220 of it.
# Ctrl+drag around them selects them.
strip=$(( 20 + 34 + 20 ))
ruler=20
xdotool mousemove $((X + ruler + 320)) $((Y + strip + 40)) keydown ctrl mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((X + ruler + 320 + step * 60)) $((Y + strip + 40 + step * 25))
  sleep 0.05
done
xdotool mouseup 1 keyup ctrl
xdotool mousemove $((X + 1000)) $((Y + 600))
sleep 0.8
import -window "$win" "$out"
echo "wrote $out"

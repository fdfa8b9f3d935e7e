#!/usr/bin/env bash
# Runs the real program with a window under Xvfb (or SDL's offscreen driver when Xvfb is missing),
# drives it through a script that screenshots two scenes, and checks the pictures.
# Usage: desktop-smoke.sh SIREN_CITY PNG_CHECK
# A program without the rendering script mode (--render) fails the test: the desktop build lacks
# what it must have.
set -euo pipefail
bin="$1"; check="$2"
if ! help="$("$bin" --help 2>&1)"; then
  echo "desktop-smoke: '$bin --help' failed:" >&2
  echo "$help" >&2
  exit 1
fi
if ! grep -q -- '--render' <<<"$help"; then
  echo "desktop-smoke: $bin has no --render option (its --help does not list it)" >&2
  exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/smoke.script" <<SCRIPT
# Two scenes drawn by the real renderer and UI.
expect scene MainMenu
frames 30
screenshot $work/menu.png
load GamePlay
frames 60
expect scene GamePlay
screenshot $work/gameplay.png
SCRIPT
run=("$bin" --render --script "$work/smoke.script" --data-dir "$work/data" --size 640x360)
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  SDL_VIDEODRIVER=offscreen "${run[@]}"
fi
"$check" "$work/menu.png" "$work/gameplay.png"

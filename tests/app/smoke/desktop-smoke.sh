#!/usr/bin/env bash
# Runs the real program with a window under Xvfb (or SDL's offscreen driver when Xvfb is missing),
# drives it through a script that screenshots two scenes, and checks the pictures; then the same
# on OpenGL ES with a short drive, and as a phone (--phone: its shape, ES, touch controls).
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
cat > "$work/es.script" <<SCRIPT
# A short run drawn through OpenGL ES 3.0.
load GamePlay
frames 2
click ObjectiveOkBtn
hold throttle 1 2
screenshot $work/es-gameplay.png
call GamePlayManager pauseGame
frames 2
screenshot $work/es-pause.png
SCRIPT
cat > "$work/phone.script" <<SCRIPT
# The phone: the main menu and a frame of a run, the driving controls showing.
expect scene MainMenu
frames 30
screenshot $work/phone-menu.png
load GamePlay
frames 2
click ObjectiveOkBtn
frames 30
expect active SteerLeftBtn
screenshot $work/phone-gameplay.png
# the phone's screen has one shape: its settings offer no fullscreen
call GamePlayManager pauseGame
frames 2
click PauseSettingsBtn
frames 2
expect active SettingsPanel/Window/SoundPage
expect inactive SettingsPanel/Window/SoundPage/FullscreenButton
SCRIPT
show() {
  if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$@"
  else
    SDL_VIDEODRIVER=offscreen "$@"
  fi
}
show "$bin" --render --script "$work/smoke.script" --data-dir "$work/data" --size 640x360
"$check" "$work/menu.png" "$work/gameplay.png"
show "$bin" --gles --script "$work/es.script" --data-dir "$work/es-data" --size 640x360
"$check" "$work/es-gameplay.png" "$work/es-pause.png"
show "$bin" --phone --script "$work/phone.script" --data-dir "$work/phone-data" --size 1170x540
"$check" --shape 2340x1080 "$work/phone-menu.png" "$work/phone-gameplay.png"

#!/usr/bin/env bash
# Runs one automation script headless on a fresh data folder.
# A script whose first line is "#! args: ..." passes those extra flags to the program.
set -euo pipefail
bin="$1"; script="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
extra=()
first="$(head -n1 "$script")"
if [[ "$first" == "#! args:"* ]]; then
  read -r -a extra <<< "${first#\#! args:}"
fi
exec "$bin" --headless --script "$script" --data-dir "$data" "${extra[@]}"

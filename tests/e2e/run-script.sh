#!/usr/bin/env bash
# Runs one automation script headless on a fresh data folder.
# A script whose first line is "#! args: ..." passes those extra flags to the program; the text
# ${SIREN_TEST_DATA} in them stands for the test data folder (only that name is replaced, nothing
# else of the line is interpreted by the shell).
set -euo pipefail
bin="$1"; script="$2"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
extra=()
first="$(head -n1 "$script")"
if [[ "$first" == "#! args:"* ]]; then
  line="${first#\#! args:}"
  if [[ "$line" == *'${SIREN_TEST_DATA}'* ]]; then
    if [[ -z "${SIREN_TEST_DATA:-}" ]]; then
      echo "run-script.sh: $script needs SIREN_TEST_DATA set" >&2
      exit 2
    fi
    line="${line//'${SIREN_TEST_DATA}'/$SIREN_TEST_DATA}"
  fi
  read -r -a extra <<< "$line"
fi
"$bin" --headless --script "$script" --data-dir "$data" "${extra[@]}"

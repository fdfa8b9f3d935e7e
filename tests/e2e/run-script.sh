#!/usr/bin/env bash
# Runs one automation script headless on a fresh data folder.
# A script whose first line is "#! args: ..." passes those extra flags to the program; the text
# ${SIREN_TEST_DATA} in them stands for the test data folder (only that name is replaced, nothing
# else of the line is interpreted by the shell).
# When the script fails and SIREN_E2E_FAILURES names a folder, the replay of its last run goes
# there as FOLDER.SCRIPT.replay, to be watched with siren-city --replay.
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
status=0
"$bin" --headless --script "$script" --data-dir "$data" "${extra[@]}" || status=$?
if [[ $status -ne 0 && -n "${SIREN_E2E_FAILURES:-}" ]]; then
  last="$(ls "$data/replays"/run-*.replay 2>/dev/null | sort | tail -n 1 || true)"
  if [[ -n "$last" ]]; then
    base="$(basename "$script")"
    kept="$SIREN_E2E_FAILURES/$(basename "$(dirname "$script")").${base%.*}.replay"
    mkdir -p "$SIREN_E2E_FAILURES" && cp "$last" "$kept" &&
      echo "run-script.sh: the failing run's replay is $kept (watch it: siren-city --replay $kept)" >&2
  fi
fi
exit $status

#!/usr/bin/env bash
# Runs a script that must fail: its second line "#! exit CODE: TEXT" gives the exit status and a
# text that must appear on the error output.
set -uo pipefail
runner="$1"; bin="$2"; script="$3"
want="$(sed -n 2p "$script")"
if [[ ! "$want" =~ ^\#!\ exit\ ([0-9]+):\ (.*)$ ]]; then
  echo "expect-exit.sh: $script: line 2 must be '#! exit CODE: TEXT'" >&2
  exit 2
fi
code="${BASH_REMATCH[1]}"; text="${BASH_REMATCH[2]}"
err="$(bash "$runner" "$bin" "$script" 2>&1 >/dev/null)"
rc=$?
if [[ "$rc" != "$code" ]]; then
  printf '%s\n' "$err" >&2
  echo "expect-exit.sh: $script: exit status $rc, wanted $code" >&2
  exit 1
fi
if [[ "$err" != *"$text"* ]]; then
  printf '%s\n' "$err" >&2
  echo "expect-exit.sh: $script: the error output lacks: $text" >&2
  exit 1
fi

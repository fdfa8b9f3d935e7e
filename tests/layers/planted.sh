#!/usr/bin/env bash
# The include checker on a small tree with planted violations: it must fail and name each one by
# file and line, and nothing else.
set -uo pipefail
checker="$1"; fixture="$2"
out="$("$checker" "$fixture" 2>/dev/null)"
rc=$?
if [[ "$rc" != 1 ]]; then
  echo "planted.sh: the checker exited $rc on the planted violations, wanted 1" >&2
  exit 1
fi
if ! diff <(printf '%s\n' "$out") "$fixture/expected.txt" >&2; then
  echo "planted.sh: the checker's report (<) differs from the planted violations (>)" >&2
  exit 1
fi

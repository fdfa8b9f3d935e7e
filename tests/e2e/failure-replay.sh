#!/usr/bin/env bash
# A failing end-to-end script leaves the replay of its run beside its failure output, and the
# replay plays that run again to the same outcome.
set -uo pipefail
runner="$1"; bin="$2"; script="$3"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "failure-replay.sh: $*" >&2; exit 1; }
err="$(SIREN_E2E_FAILURES="$out" bash "$runner" "$bin" "$script" 2>&1 >/dev/null)"
rc=$?
[[ $rc == 1 ]] || { printf '%s\n' "$err" >&2; fail "the script's exit status is $rc, wanted 1"; }
kept="$out/fixtures.fails-while-driving.replay"
[[ -f "$kept" ]] || { printf '%s\n' "$err" >&2; fail "no replay at $kept"; }
[[ "$err" == *"the failing run's replay is $kept"* ]] || { printf '%s\n' "$err" >&2; fail "the failure output does not name the replay"; }
played="$("$bin" --headless --replay "$kept" 2>&1)"
rc=$?
[[ $rc == 0 && "$played" == *"not ended"*", as recorded"* ]] || { printf '%s\n' "$played" >&2; fail "the replay did not end as recorded (exit $rc)"; }
echo "failure-replay.sh: ok"

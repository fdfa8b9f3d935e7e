#!/usr/bin/env bash
# The game's debug lines ("hide start", "char: 1", ...) reach the log that scripts read on every run,
# but the terminal only with --verbose; warnings still print. Usage: log-levels.sh SIREN_CITY
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/levels.script" <<'SCRIPT'
set pref privacy 1
set const activeLevel 1
set const activeCharacter 11
load GamePlay
frames 3
expect log "hide start"
expect log "char: 11"
expect log "activeCharacter 11 has no vehicle in this scene"
SCRIPT
run() { "$bin" --headless --script "$work/levels.script" --data-dir "$work/data" "$@" 2>"$work/stderr" || fail "the script failed"; }
fail() { echo "log-levels: $*" >&2; cat "$work/stderr" >&2; exit 1; }

run
grep -q "^warning: activeCharacter 11 has no vehicle" "$work/stderr" || fail "the warning did not print"
grep -q "hide start\|char: 11" "$work/stderr" && fail "debug lines printed without --verbose"
run --verbose
grep -q "^hide start$" "$work/stderr" || fail "--verbose does not print 'hide start'"
grep -q "^char: 11$" "$work/stderr" || fail "--verbose does not print 'char: 11'"
"$bin" --help | grep -q -- "--verbose" || fail "--help does not list --verbose"
echo "log-levels: ok"

#!/usr/bin/env bash
# The program refuses a script or an assets folder that cannot be what it should be: exit status 2
# and a message naming it, at once (a named pipe must not make it wait for a writer).
set -uo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkfifo "$work/pipe.script"
head -c $((5 * 1024 * 1024)) /dev/zero | tr '\0' '\n' > "$work/huge.script"
failed=0
check() { # check WANTED_TEXT ARGS...
  local want="$1"; shift
  local err rc
  err="$(timeout 60 "$bin" --data-dir "$work/data" "$@" 2>&1 >/dev/null)"
  rc=$?
  if [[ "$rc" != 2 || "$err" != *"$want"* ]]; then
    printf 'bad-paths.sh: %s: exit %s, wanted 2 with "%s"; it said:\n%s\n' "$*" "$rc" "$want" "$err" >&2
    failed=1
  fi
}
check "is a folder, not a regular file" --headless --script "$work"
check "is a device, not a regular file" --headless --script /dev/zero
check "is a named pipe, not a regular file" --headless --script "$work/pipe.script"
check "is larger than the limit" --headless --script "$work/huge.script"
check "the script's file name is empty" --headless --script ""
check "no such file" --headless --script "$work/missing.script"
check "the assets folder '/nonexistent' does not exist" --assets /nonexistent --headless --script "$work/pipe.script"
exit "$failed"

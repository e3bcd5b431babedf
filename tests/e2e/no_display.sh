#!/usr/bin/env bash
# Without a display ced exits with a non-zero status and one line on stderr
# that says DISPLAY is not set, or names the display it tried.
. "$(dirname "$0")/lib.sh"

# A display number no X server on this machine answers.
number=4242
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done

# DISPLAY value (unset: not set at all)  what the line must hold
cases=(
  "unset  DISPLAY is not set"
  ":$number  display ':$number'"
)
for entry in "${cases[@]}"; do
  read -r value expected <<<"$entry"
  status=0
  if [ "$value" = unset ]; then
    env -u DISPLAY "$E2E_CED" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
  else
    DISPLAY=$value "$E2E_CED" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || status=$?
  fi
  [ "$status" -ne 0 ] || fail "DISPLAY $value: ced exited with status 0"
  [ "$(wc -l <"$E2E_TMP/err")" -eq 1 ] ||
    fail "DISPLAY $value: expected one line on stderr, got: $(cat "$E2E_TMP/err")"
  grep -qF "$expected" "$E2E_TMP/err" ||
    fail "DISPLAY $value: expected a line with \"$expected\", got: $(cat "$E2E_TMP/err")"
  [ ! -s "$E2E_TMP/out" ] || fail "DISPLAY $value: ced wrote to stdout: $(cat "$E2E_TMP/out")"
done

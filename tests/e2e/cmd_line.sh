#!/usr/bin/env bash
# The command line: --help and --version answer on stdout without a display,
# a refused argument is one line on stderr with status 2 and no window,
# +LINE puts the cursor at the start of that line, and -- ends the options.
. "$(dirname "$0")/lib.sh"

# Answered without a display: DISPLAY unset.
# arguments   status  stdout must start with   stderr lines
cases=(
  "--help      0  Usage:_ced  0"
  "--version   0  ced_        0"
  "--bogus     2  -           1"
  "+x          2  -           1"
)
for entry in "${cases[@]}"; do
  read -r arg status start errors <<<"$entry"
  got=0
  env -u DISPLAY "$E2E_CED" "$arg" >"$E2E_TMP/out" 2>"$E2E_TMP/err" </dev/null || got=$?
  [ "$got" = "$status" ] || fail "ced $arg: expected status $status, got $got ($(cat "$E2E_TMP/err"))"
  if [ "$start" = - ]; then
    [ ! -s "$E2E_TMP/out" ] || fail "ced $arg wrote to stdout: $(cat "$E2E_TMP/out")"
  else
    head -c "${#start}" "$E2E_TMP/out" | grep -xF "${start//_/ }" >/dev/null ||
      fail "ced $arg: expected stdout to start with '${start//_/ }', got: $(cat "$E2E_TMP/out")"
  fi
  [ "$(wc -l <"$E2E_TMP/err")" -eq "$errors" ] ||
    fail "ced $arg: expected $errors lines on stderr, got: $(cat "$E2E_TMP/err")"
done
grep -qE '^ced [0-9]+\.[0-9]+\.[0-9]+$' <(env -u DISPLAY "$E2E_CED" --version) ||
  fail "--version does not print 'ced VERSION'"

# With a display, a refused argument opens no window either.
ced_start --bogus file.c
wait_exit 2
[ -z "$(ced_windows)" ] || fail "a refused command line opened a window"

# +3: typing lands at the start of line 3.
file="$E2E_TMP/lines.c"
make_file "$file" $'one\ntwo\nthree\nfour\n'
ced_start +3 "$file"
wait_window lines.c
focus "$WIN"
type_text "X"
keys ctrl+s
wait_file "$file" $'one\ntwo\nXthree\nfour\n'
keys ctrl+q
wait_exit 0

# A line far down.
make_numbered_file "$E2E_TMP/long.c" 200000
expected=$(sed -n '3000p' "$E2E_TMP/long.c")
ced_start +3000 "$E2E_TMP/long.c"
wait_window long.c
focus "$WIN"
type_text "Z"
keys ctrl+s
e2e_line_3000() { [ "$(sed -n '3000p' "$E2E_TMP/long.c")" = "Z$expected" ]; }
e2e_poll e2e_line_3000 || fail "line 3000 does not start with the Z typed"
keys ctrl+q
wait_exit 0

# --: what follows is a file name.
make_file "$E2E_TMP/--help" $'int h;\n'
ced_start -- --help
wait_window --help
focus "$WIN"
keys ctrl+End
type_text "x"
keys ctrl+s
wait_file "$E2E_TMP/--help" $'int h;\nx'
keys ctrl+q
wait_exit 0

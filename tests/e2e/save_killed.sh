#!/usr/bin/env bash
# The editor killed while it saves a large file, again and again at different
# moments, from the key press on to after the write: each time the file on disk
# is the old one or the new one, whole. A save left alone then ends in the new one.
. "$(dirname "$0")/lib.sh"

E2E_TIMEOUT=45
file="$E2E_TMP/big.c"
line='int value = 42; /* a comment */ "a string"'
printf '%s\n' "$line" >"$file"
while [ "$(stat -c %s "$file")" -lt $((64 * 1024 * 1024)) ]; do cat "$file" "$file" >"$file.2"; mv "$file.2" "$file"; done

# Opens the file, puts the letter at its start and presses Ctrl+S; old.c and
# new.c are then the two contents the file may have.
start_save() {
  cp "$file" "$E2E_TMP/old.c"
  { printf '%s' "$1"; cat "$file"; } >"$E2E_TMP/new.c"
  ced_start "$file"
  wait_window big.c
  focus "$WIN"
  keys ctrl+Home
  type_text "$1"
  expect_titles "big.c (modified)"
  keys ctrl+s
}

# Checks that the file is old.c or new.c; prints which.
whole_file() {
  if cmp -s "$file" "$E2E_TMP/new.c"; then
    echo new
  elif cmp -s "$file" "$E2E_TMP/old.c"; then
    echo old
  else
    fail "after a kill the file is neither the old nor the new one ($(stat -c %s "$file") bytes)"
  fi
}

kill_editor() {
  kill -KILL "$CED_PID"
  e2e_poll_quietly "$E2E_TIMEOUT" test -e "$E2E_TMP/ced.status" || fail "ced outlived SIGKILL"
  # A killed save may leave its fresh file; it never takes the file's place.
  rm -f "$E2E_TMP"/.big.c.ced-*
}

seen=""
letters=(a b c d e f g)
delays=(0 0.02 0.05 0.1 0.2 0.4 0.8)
for i in "${!delays[@]}"; do
  start_save "${letters[$i]}"
  sleep "${delays[$i]}"
  kill_editor
  seen+=" $(whole_file)"
done

# Killed while the fresh file is being written, as soon as it shows. On a fast
# disk (a tmpfs) the save may be over before a look finds it; the new file is
# then in place, and the kill checks the same.
start_save h
e2e_poll_quietly "$E2E_TIMEOUT" sh -c \
  "ls '$E2E_TMP'/.big.c.ced-* >/dev/null 2>&1 || cmp -s '$file' '$E2E_TMP/new.c'" ||
  fail "the save neither made a fresh file beside big.c nor wrote the new text"
kill_editor
seen+=" $(whole_file)"
echo "after each kill:$seen"

start_save i
expect_titles big.c
[ "$(whole_file)" = new ] || fail "a save left alone did not write the new text"
keys ctrl+q
wait_exit 0

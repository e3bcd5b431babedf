#!/usr/bin/env bash
# A file that is one line of 10 MiB, twenty times the length that made the
# toolkit's drawing abort the process, opens and is drawn at its start and
# scrolled to its end, and saves back whole.
. "$(dirname "$0")/lib.sh"

head -c $((10 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$E2E_TMP/long.c"
E2E_TIMEOUT=45
ced_start "$E2E_TMP/long.c"
wait_window long.c
focus "$WIN"
keys ctrl+End
type_text ";"
expect_titles "long.c (modified)"
keys ctrl+Home
type_text "{"
keys ctrl+s
expect_titles long.c
expect_running
size=$(stat -c %s "$E2E_TMP/long.c")
[ "$size" -eq $((10 * 1024 * 1024 + 2)) ] || fail "saved $size bytes, expected 10 MiB and 2"
[ "$(head -c 2 "$E2E_TMP/long.c")" = "{x" ] || fail "the inserted brace is not at the start"
[ "$(tail -c 2 "$E2E_TMP/long.c")" = "x;" ] || fail "the typed ';' is not at the end"

keys ctrl+q
wait_exit 0

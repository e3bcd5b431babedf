#!/usr/bin/env bash
# Copies of 6 MiB (one property) and of 20 MB (more than one X request can
# carry, so sent incrementally) are read whole by another program.
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=60

for bytes in 6291456 20000000; do
  make_numbered_file "$E2E_TMP/c$bytes.c" "$bytes"
  cp "$E2E_TMP/c$bytes.c" "$E2E_TMP/want"
  clip_set "sentinel"
  ced_start "$E2E_TMP/c$bytes.c"
  wait_window "c$bytes.c"
  focus "$WIN"
  keys ctrl+a ctrl+c
  e2e_poll e2e_selection_is clipboard "$E2E_TMP/want" ||
    fail "xclip read $(clip_get | wc -c) bytes from the clipboard after a copy of $bytes"
  keys ctrl+q
  wait_exit 0
done

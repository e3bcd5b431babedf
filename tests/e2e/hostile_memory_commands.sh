#!/usr/bin/env bash
# Commands on a text of 100 MB with the address space bounded (ulimit -v):
# Replace All of 99,000,000 occurrences, Select All and Delete. Each either
# does its work whole or is refused with an alert; the editor keeps running
# and the unsaved edits save whole. A Replace All whose result would pass
# the size the text may hold is refused the same way, and its text kept. A
# sanitizer build reserves more address space than any bound leaves: the
# scenario is skipped.
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=60
if sanitizer_build; then
  echo "SKIP ($E2E_NAME): a sanitizer build cannot run with its address space bounded"
  exit 77
fi

# Runs Replace All in the view's dialog, "Find:" $1 and "Replace:" $2 (pasted),
# and dismisses the alert or message it ends with.
replace_all() {
  clip_set "$2"
  focus "$view"
  keys ctrl+r
  wait_window Replace
  dialog=$WIN
  focus "$dialog"
  keys ctrl+a BackSpace
  type_text "$1"
  keys Tab ctrl+a BackSpace ctrl+v
  keys Tab space
  wait_dialog
  dismiss_alert
  expect_running
}

# Whether a modal dialog shows within a few seconds.
dialog_within() {
  local tries
  for tries in $(seq 1 "$1"); do
    e2e_find_dialog && return 0
    sleep 1
  done
  return 1
}

# 1,000,000 lines of 99 letters: 99,000,000 occurrences of x.
head -c 99000000 /dev/zero | tr '\0' 'x' | fold -w 99 >"$E2E_TMP/big.c"
{ printf 'int edited;'; cat "$E2E_TMP/big.c"; } >"$E2E_TMP/edited"
E2E_MEMORY_KB=1200000 ced_start "$E2E_TMP/big.c"
wait_window big.c
view=$WIN
focus "$view"
keys ctrl+Home
type_text "int edited;"
expect_titles "big.c (modified)"

# Ten letters in place of each: the positions alone take 400 MB, the result a gigabyte.
replace_all x 0123456789
expect_titles "big.c (modified)"

focus "$view"
keys ctrl+a Delete
if dialog_within 10; then
  dismiss_alert
  want="$E2E_TMP/edited"
else
  : >"$E2E_TMP/emptied"
  want="$E2E_TMP/emptied"
fi
expect_running
focus "$view"
keys ctrl+s
wait_file_as "$E2E_TMP/big.c" "$want"
expect_titles big.c
keys ctrl+q
wait_exit 0

# 1,000,000 lines of one letter, each replaced by 4,294: 4.3 GB, past the
# int the toolkit counts in, at any bound.
head -c 1000000 /dev/zero | tr '\0' 'x' | fold -w 1 >"$E2E_TMP/lines.c"
{ printf 'int edited;'; cat "$E2E_TMP/lines.c"; } >"$E2E_TMP/edited"
ced_start "$E2E_TMP/lines.c"
wait_window lines.c
view=$WIN
focus "$view"
type_text "int edited;"
replace_all x "$(head -c 4294 /dev/zero | tr '\0' 'y')"
focus "$view"
keys ctrl+s
wait_file_as "$E2E_TMP/lines.c" "$E2E_TMP/edited"
keys ctrl+q
wait_exit 0

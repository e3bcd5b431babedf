#!/usr/bin/env bash
# Replace All replaces every occurrence, those before the cursor included, and
# reports the count in a message; Replace Again with an empty "Find:" field
# shows the dialog instead.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/all.c" $'int n;\nn = N + 1;\nreturn n;\n'
ced_start "$E2E_TMP/all.c"
wait_window all.c
view=$WIN
focus "$view"
keys ctrl+t
wait_window Replace
dialog=$WIN
expect_no_dialog
expect_titles all.c Replace

# The cursor after the first line: its occurrence is replaced all the same.
focus "$view"
keys Down
focus "$dialog"
type_text "n"
keys Tab
type_text "count"
# Tab on to "Replace All" and press it.
keys Tab space
wait_dialog
dismiss_alert
expect_titles "all.c (modified)"
focus "$view"
keys ctrl+s
wait_file "$E2E_TMP/all.c" $'icountt count;\ncount = count + 1;\nreturcount count;\n'

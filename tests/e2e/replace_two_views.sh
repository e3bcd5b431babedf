#!/usr/bin/env bash
# Two views, each with its own Replace dialog and fields, replace from their own
# cursor in the one document; closing a view whose dialog is showing removes
# the dialog with it.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/two.c" $'aa;\nbb;\naa;\n'
ced_start "$E2E_TMP/two.c"
second_view two.c
first=$FIRST
second=$SECOND

focus "$first"
keys ctrl+r
wait_window Replace
first_dialog=$WIN
focus "$first_dialog"
type_text "aa"
keys Tab
type_text "X"

focus "$second"
keys Down Down
keys ctrl+r
expect_titles two.c two.c Replace Replace
second_dialog=$(windows_titled Replace | grep -vx "$first_dialog")
[ -n "$second_dialog" ] || fail "the second view has no dialog of its own"
focus "$second_dialog"
type_text "AA"
keys Tab
type_text "Y"
keys Return
wait_gone "$second_dialog"

focus "$first_dialog"
keys Return
wait_gone "$first_dialog"
expect_titles "two.c (modified)" "two.c (modified)"
focus "$first"
keys ctrl+s
wait_file "$E2E_TMP/two.c" $'X;\nbb;\nY;\n'

# Closing the second view while its dialog shows takes the dialog away too.
focus "$second"
keys ctrl+r
wait_window Replace
expect_titles two.c two.c Replace
focus "$second"
keys ctrl+w
expect_titles two.c
expect_no_dialog
expect_running

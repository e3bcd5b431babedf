#!/usr/bin/env bash
# Two views of one document: an edit in either marks both titles modified, a
# save from either clears both, and closing one of them asks nothing.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/two.c" $'int b;\n'
ced_start "$E2E_TMP/two.c"
second_view two.c
first=$FIRST
second=$SECOND

focus "$second"
type_text $'int a;\n'
expect_titles "two.c (modified)" "two.c (modified)"

focus "$first"
keys ctrl+s
expect_titles two.c two.c
wait_file "$E2E_TMP/two.c" $'int a;\nint b;\n'

# Closing a view that is not the last one asks nothing, even with unsaved text.
focus "$first"
type_text "x"
expect_titles "two.c (modified)" "two.c (modified)"
keys ctrl+w
expect_titles "two.c (modified)"
expect_no_dialog
expect_running
wait_gone "$first"

focus "$second"
keys ctrl+w
answer_choice 2
wait_exit 0
expect_file "$E2E_TMP/two.c" $'int a;\nint b;\n'

#!/usr/bin/env bash
# Ctrl+R shows the view's Replace dialog; Return in it replaces the next
# occurrence and hides it; Ctrl+T repeats with the same fields; Escape hides it.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/r.c" $'int a = a + B;\n'
ced_start "$E2E_TMP/r.c"
wait_window r.c
view=$WIN
focus "$view"
keys ctrl+r
wait_window Replace
dialog=$WIN
is_modal "$dialog" && fail "the Replace dialog is modal"
expect_titles r.c Replace

focus "$dialog"
type_text "A"
keys Tab
type_text "xy"
keys Return
wait_gone "$dialog"
expect_titles "r.c (modified)"
focus "$view"
keys ctrl+s
wait_file "$E2E_TMP/r.c" $'int xy = a + B;\n'

# Replace Again continues after the replacement, with the dialog hidden.
keys ctrl+t
keys ctrl+s
wait_file "$E2E_TMP/r.c" $'int xy = xy + B;\n'
expect_titles r.c

# The fields keep their text; Escape hides the dialog and changes nothing.
keys ctrl+r
wait_window Replace
focus "$WIN"
keys Escape
wait_gone "$WIN"
expect_no_dialog
focus "$view"
keys ctrl+s
expect_titles r.c
expect_file "$E2E_TMP/r.c" $'int xy = xy + B;\n'

# Nothing left to find: the alert, and the dialog stays hidden.
keys ctrl+t
wait_dialog
dismiss_alert
expect_titles r.c
expect_running

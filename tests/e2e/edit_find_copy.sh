#!/usr/bin/env bash
# Ctrl+F with a string and Return selects its next occurrence whatever the case
# of its letters, Ctrl+C puts the selection on the clipboard, Ctrl+G goes on to
# the next one, and past the last one an alert says there is none.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/f.c" $'int alpha;\nint beta;\nint BETA;\n'
ced_start "$E2E_TMP/f.c"
wait_window f.c
view=$WIN
clip_set "sentinel"

focus "$view"
keys ctrl+f
answer_input "Beta"
keys ctrl+c
wait_clip "beta"

keys ctrl+g
keys ctrl+c
wait_clip "BETA"

keys ctrl+g
dismiss_alert
expect_no_dialog

# Nothing changed the text: Exit asks nothing.
keys ctrl+q
wait_exit 0
expect_file "$E2E_TMP/f.c" $'int alpha;\nint beta;\nint BETA;\n'

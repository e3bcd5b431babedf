#!/usr/bin/env bash
# Escape and the window frame's close button (WM_DELETE_WINDOW) act as Close
# View: they close a view among others without a question, and on the last view
# with unsaved text they ask, with Cancel keeping it and Discard ending.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/k.c" $'int k;\n'
ced_start "$E2E_TMP/k.c"
wait_window k.c
first=$WIN
focus "$first"
keys alt+v alt+v
expect_titles k.c k.c k.c
type_text "y"
expect_titles "k.c (modified)" "k.c (modified)" "k.c (modified)"

# Among other views: Escape closes the focused one, the frame closes another.
keys Escape
wait_gone "$first"
expect_titles "k.c (modified)" "k.c (modified)"
expect_no_dialog
read -r second third <<<"$(windows_titled "k.c (modified)" | tr '\n' ' ')"
wm_close "$second"
wait_gone "$second"
expect_titles "k.c (modified)"
expect_no_dialog

# The last view: the frame's close button asks; Cancel keeps it.
wm_close "$third"
answer_choice 0
expect_titles "k.c (modified)"
expect_running

# Escape asks too; Discard ends the program and leaves the file alone.
focus "$third"
keys Escape
answer_choice 2
wait_exit 0
expect_file "$E2E_TMP/k.c" $'int k;\n'

# Unmodified: the frame's close button ends the program without a question.
ced_start "$E2E_TMP/k.c"
wait_window k.c
wm_close "$WIN"
wait_exit 0

#!/usr/bin/env bash
# Ctrl+L asks "Go to line:" and puts the view's cursor at the start of that
# line; past the end it goes to the last line, and an answer that is no line
# number gets an alert and moves nothing.
. "$(dirname "$0")/lib.sh"

file="$E2E_TMP/go.c"
make_file "$file" $'l1\nl2\nl3\nl4\nl5\n'
ced_start "$file"
wait_window go.c
focus "$WIN"
keys ctrl+l
answer_input 4
type_text "X"
keys ctrl+s
wait_file "$file" $'l1\nl2\nl3\nXl4\nl5\n'

# Not a number: an alert, and the cursor stays after the X.
keys ctrl+l
answer_input "four"
dismiss_alert
type_text "Y"
keys ctrl+s
wait_file "$file" $'l1\nl2\nl3\nXYl4\nl5\n'

# Past the end: the last line.
keys ctrl+l
answer_input 99
type_text "Z"
keys ctrl+s
wait_file "$file" $'l1\nl2\nl3\nXYl4\nZl5\n'

# Cancelled: nothing moves.
keys ctrl+l
cancel_input
type_text "W"
keys ctrl+s
wait_file "$file" $'l1\nl2\nl3\nXYl4\nZWl5\n'
keys ctrl+q
wait_exit 0

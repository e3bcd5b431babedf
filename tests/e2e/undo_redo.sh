#!/usr/bin/env bash
# Undo right after opening changes nothing; undo walks typing back word by word
# to exactly the text as opened and stops there; Ctrl+Shift+Z and Ctrl+Y walk
# forward again; one Ctrl+Z undoes a whole Replace All, and one a paste over a
# selection; and Ctrl+Z in a second view undoes typing done in the first.
. "$(dirname "$0")/lib.sh"

opened=$'line1\nline2\n'
make_file "$E2E_TMP/u.c" "$opened"
ced_start "$E2E_TMP/u.c"
wait_window u.c
view=$WIN
focus "$view"

keys ctrl+z
expect_titles u.c
keys ctrl+s
expect_file "$E2E_TMP/u.c" "$opened"

keys ctrl+End
type_text "one two three"
expect_titles "u.c (modified)"
keys ctrl+z ctrl+z
keys ctrl+s
wait_file "$E2E_TMP/u.c" "${opened}one "
keys ctrl+z ctrl+z ctrl+z
keys ctrl+s
wait_file "$E2E_TMP/u.c" "$opened"

keys ctrl+shift+z ctrl+y ctrl+y ctrl+y
expect_titles "u.c (modified)"
keys ctrl+s
wait_file "$E2E_TMP/u.c" "${opened}one two three"

keys ctrl+r
wait_window Replace
dialog=$WIN
focus "$dialog"
type_text "line"
keys Tab
type_text "row"
keys Tab space
wait_dialog
dismiss_alert
focus "$view"
keys ctrl+s
wait_file "$E2E_TMP/u.c" $'row1\nrow2\none two three'
keys ctrl+z
keys ctrl+s
wait_file "$E2E_TMP/u.c" "${opened}one two three"

# A paste from another program over a selection, whose text comes after the
# key: one Ctrl+Z takes it out and puts the selected text back.
clip_set "TWO "
keys ctrl+f
answer_input "two "
keys ctrl+v
keys ctrl+s
wait_file "$E2E_TMP/u.c" "${opened}one TWO three"
keys ctrl+z
keys ctrl+s
wait_file "$E2E_TMP/u.c" "${opened}one two three"

second_view "u.c"
focus "$FIRST"
keys ctrl+Home
type_text "x"
focus "$SECOND"
keys ctrl+z
keys ctrl+s
wait_file "$E2E_TMP/u.c" "${opened}one two three"
expect_running

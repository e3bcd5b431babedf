#!/usr/bin/env bash
# Text put on the clipboard by another program is pasted at the cursor, and Cut
# followed by Paste at another place moves the selected text there.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/p.c" $'one two three\n'
ced_start "$E2E_TMP/p.c"
wait_window p.c
view=$WIN

clip_set "zero "
focus "$view"
keys ctrl+v
keys ctrl+s
wait_file "$E2E_TMP/p.c" $'zero one two three\n'

keys ctrl+f
answer_input "two "
keys ctrl+x
wait_clip "two "
keys ctrl+End
keys ctrl+v
keys ctrl+s
wait_file "$E2E_TMP/p.c" $'zero one three\ntwo '
expect_titles p.c

keys ctrl+q
wait_exit 0

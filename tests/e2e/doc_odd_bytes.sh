#!/usr/bin/env bash
# A Latin-1 file and one of invalid UTF-8 open with no dialog, are edited next
# to their odd bytes with the arrow keys, Delete and BackSpace, and save back
# with every other byte as it was.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/latin1.c" $'caf\xe9 \xe0 la cr\xe8me\n'
ced_start "$E2E_TMP/latin1.c"
wait_window latin1.c
focus "$WIN"
expect_no_dialog
# Right five times from the start lands after the space that follows the é:
# each odd byte is one step. Delete then takes the à alone.
keys Right Right Right Right Right Delete
type_text "a"
expect_titles "latin1.c (modified)"
keys ctrl+s
expect_titles latin1.c
expect_file "$E2E_TMP/latin1.c" $'caf\xe9 a la cr\xe8me\n'
keys ctrl+q
wait_exit 0

make_file "$E2E_TMP/broken.c" $'int a\x80\x80b; /* \xe2\x82 */\n'
ced_start "$E2E_TMP/broken.c"
wait_window broken.c
focus "$WIN"
expect_no_dialog
# After "int a" and the two stray bytes, BackSpace takes the second alone.
keys Right Right Right Right Right Right Right BackSpace
keys ctrl+s
expect_titles broken.c
expect_file "$E2E_TMP/broken.c" $'int a\x80b; /* \xe2\x82 */\n'
keys ctrl+q
wait_exit 0

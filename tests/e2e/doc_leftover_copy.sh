#!/usr/bin/env bash
# A file beside which a save cut short left its fresh copy opens with an alert
# (naming the copy), from the command line and from Open File; a file with
# no such copy opens with none.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/f.c" 'int old;'
make_file "$E2E_TMP/.f.c.ced-Xy12Zq" 'int new_and_whole;'
make_file "$E2E_TMP/g.c" 'int g;'

ced_start "$E2E_TMP/f.c"
wait_dialog
dismiss_alert
wait_window f.c
focus "$WIN"

keys ctrl+o
choose_path "Open File?" "$E2E_TMP/g.c"
expect_titles g.c
expect_no_dialog

keys ctrl+o
choose_path "Open File?" "$E2E_TMP/f.c"
wait_dialog
dismiss_alert
expect_titles f.c
focus "$WIN"
keys ctrl+q
wait_exit 0
expect_file "$E2E_TMP/f.c" 'int old;'

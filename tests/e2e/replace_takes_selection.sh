#!/usr/bin/env bash
# Ctrl+R over a selected word puts it in "Find:": Replace All with only
# "Replace:" typed replaces that word. A selection over two lines leaves
# "Find:" as it was.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/s.c" $'int total = a;\ntotal++;\n'
ced_start "$E2E_TMP/s.c"
wait_window s.c
view=$WIN
focus "$view"
# "total" on the first line, selected from the keyboard.
keys Right Right Right Right shift+Right shift+Right shift+Right shift+Right shift+Right ctrl+r
wait_window Replace
dialog=$WIN
focus "$dialog"
# From "Find:" on to "Replace:", then to "Replace All", and press it.
keys Tab
type_text sum
keys Tab space
wait_dialog
dismiss_alert
focus "$view"
keys ctrl+s
wait_file "$E2E_TMP/s.c" $'int sum = a;\nsum++;\n'

# Two lines selected: "Find:" keeps "total", which is no longer there.
keys ctrl+Home shift+Down shift+Down ctrl+r
wait_window Replace
focus "$WIN"
keys Tab Tab space
wait_dialog
dismiss_alert
focus "$view"
keys ctrl+s
wait_file "$E2E_TMP/s.c" $'int sum = a;\nsum++;\n'
keys ctrl+q
wait_exit 0

#!/usr/bin/env bash
# Tab over three selected lines indents them and keeps them selected;
# Shift+Tab takes it back; each is one undo. Without such a selection Tab types
# a tab.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/a.c" $'int a;\n  int b;\nint c;\nint d;\n'
ced_start "$E2E_TMP/a.c"
wait_window a.c
focus "$WIN"

# From the first line's start down three: the fourth line is not covered.
keys shift+Down shift+Down shift+Down Tab ctrl+s
wait_file "$E2E_TMP/a.c" $'\tint a;\n\t  int b;\n\tint c;\nint d;\n'
keys Tab ctrl+s
wait_file "$E2E_TMP/a.c" $'\t\tint a;\n\t\t  int b;\n\t\tint c;\nint d;\n'
keys shift+Tab shift+Tab shift+Tab ctrl+s
wait_file "$E2E_TMP/a.c" $'int a;\nint b;\nint c;\nint d;\n'
keys ctrl+z ctrl+s
wait_file "$E2E_TMP/a.c" $'int a;\n  int b;\nint c;\nint d;\n'
keys ctrl+z ctrl+s
wait_file "$E2E_TMP/a.c" $'\tint a;\n\t  int b;\n\tint c;\nint d;\n'

# No lines selected: a tab at the cursor.
keys ctrl+End Tab ctrl+s
wait_file "$E2E_TMP/a.c" $'\tint a;\n\t  int b;\n\tint c;\nint d;\n\t'
keys ctrl+q
wait_exit 0

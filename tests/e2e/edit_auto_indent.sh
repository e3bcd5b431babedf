#!/usr/bin/env bash
# Return starts the new line with the blanks that begin the line it ends, tabs
# and spaces as they are, up to the cursor; one undo takes the line end and
# the blanks back; a paste is never indented.
. "$(dirname "$0")/lib.sh"

file="$E2E_TMP/indent.c"
make_file "$file" $'\t    y();'
ced_start "$file"
wait_window indent.c
focus "$WIN"
keys ctrl+End Return
type_text "z();"
keys ctrl+s
wait_file "$file" $'\t    y();\n\t    z();'

# One undo for the word and one for the line end with its blanks.
keys ctrl+z
keys ctrl+s
wait_file "$file" $'\t    y();\n\t    '
keys ctrl+z
keys ctrl+s
wait_file "$file" $'\t    y();'
# The title says the save too, before the paste below can say "(modified)".
expect_titles "indent.c"

# A paste keeps its own lines.
clip_set $'\na();\nb();'
focus "$WIN"
keys ctrl+v
# The clipboard's text comes after the key: the title says when.
expect_titles "indent.c (modified)"
keys ctrl+s
wait_file "$file" $'\t    y();\na();\nb();'
keys ctrl+q
wait_exit 0

#!/usr/bin/env bash
# Undo back to the text on disk clears " (modified)" in every view, and Exit
# then asks nothing; a redo away sets it again. After a redo nothing is
# selected: typing goes on after the text the redo put back.
. "$(dirname "$0")/lib.sh"

file="$E2E_TMP/kept.c"
original=$'int x;\n'
make_file "$file" "$original"
ced_start "$file"
second_view kept.c
focus "$FIRST"
type_text "abc"
expect_titles "kept.c (modified)" "kept.c (modified)"
keys ctrl+z
expect_titles kept.c kept.c
keys ctrl+shift+z
expect_titles "kept.c (modified)" "kept.c (modified)"
keys ctrl+z
expect_titles kept.c kept.c
keys ctrl+q
wait_exit 0
expect_file "$file" "$original"

# Redo, then type: the redone text stays.
file="$E2E_TMP/redo.c"
make_file "$file" ''
ced_start "$file"
wait_window redo.c
focus "$WIN"
type_text "abc def"
keys ctrl+z ctrl+z
expect_titles redo.c
keys ctrl+shift+z
expect_titles "redo.c (modified)"
type_text "x"
keys ctrl+s
wait_file "$file" "abc x"
expect_titles redo.c

# Saved in between: the save point moves with the save.
type_text "y"
expect_titles "redo.c (modified)"
keys ctrl+z
expect_titles redo.c
keys ctrl+z
expect_titles "redo.c (modified)"
keys ctrl+q
answer_choice 2
wait_exit 0
expect_file "$file" "abc x"

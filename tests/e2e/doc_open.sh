#!/usr/bin/env bash
# Ctrl+O through the file chooser, the path entered as a user would: the file
# replaces the text and names the view. Over unsaved text the question comes
# first; Cancel keeps everything, Discard goes on to the chooser.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/dir/one.c" $'int one;\n'
make_file "$E2E_TMP/dir/two.h" $'#define TWO 2\n'
ced_start
wait_window Untitled
view=$WIN
focus "$view"
keys ctrl+o
choose_path "Open File?" "$E2E_TMP/dir/one.c"
expect_titles one.c
expect_no_dialog

# Unsaved text: Cancel abandons the Open, the chooser never shows.
focus "$view"
type_text "x"
expect_titles "one.c (modified)"
keys ctrl+o
answer_choice 0
expect_titles "one.c (modified)"
[ -z "$(windows_titled "Open File?")" ] || fail "Cancel still opened the chooser"

# Discard, then the chooser: the other file, not modified.
focus "$view"
keys ctrl+o
answer_choice 2
choose_path "Open File?" "$E2E_TMP/dir/two.h"
expect_titles two.h
expect_file "$E2E_TMP/dir/one.c" $'int one;\n'

# The text shown is the file's: saving it elsewhere writes the same bytes.
focus "$view"
keys ctrl+shift+s
choose_path "Save File As?" "$E2E_TMP/copy.h"
wait_file "$E2E_TMP/copy.h" $'#define TWO 2\n'
expect_titles copy.h

keys ctrl+w
wait_exit 0

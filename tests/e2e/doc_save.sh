#!/usr/bin/env bash
# Ctrl+S: an untitled document asks for a path first; a named one is written at
# once. The bytes on disk are what was typed and the title loses " (modified)";
# a save that cannot be written says so and keeps the document modified.
. "$(dirname "$0")/lib.sh"

ced_start
wait_window Untitled
view=$WIN
focus "$view"
first=$'int main(void) {\n\treturn 0;\n}\n'
# Return carries the tab on: BackSpace takes it away before the brace.
type_text $'int main(void) {\n\treturn 0;\n'
keys BackSpace
type_text $'}\n'
expect_titles "Untitled (modified)"

# A folder that does not exist: the write-error alert, and nothing changes.
keys ctrl+s
choose_path "Save File As?" "$E2E_TMP/missing/new.c"
dismiss_alert
expect_titles "Untitled (modified)"
[ ! -e "$E2E_TMP/missing" ] || fail "a failed save created $E2E_TMP/missing"

focus "$view"
keys ctrl+s
choose_path "Save File As?" "$E2E_TMP/new.c"
wait_file "$E2E_TMP/new.c" "$first"
expect_titles new.c

# Named now: Ctrl+S writes without asking.
focus "$view"
type_text $'// end\n'
expect_titles "new.c (modified)"
keys ctrl+s
wait_file "$E2E_TMP/new.c" "$first"$'// end\n'
expect_titles new.c
expect_no_dialog
[ -z "$(windows_titled "Save File As?")" ] || fail "Ctrl+S on a named document opened the chooser"

keys ctrl+w
wait_exit 0

#!/usr/bin/env bash
# Delete removes the selection and leaves the clipboard as it was; with nothing
# selected, Copy, Cut and Delete change neither the text nor the clipboard.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/d.c" $'int alpha, beta;\n'
ced_start "$E2E_TMP/d.c"
wait_window d.c
view=$WIN
clip_set "kept"

focus "$view"
keys ctrl+f
answer_input ", beta"
# Edit > Delete from the keyboard: the menu, then the item's underlined letter.
keys alt+e
keys d
keys ctrl+s
wait_file "$E2E_TMP/d.c" $'int alpha;\n'
[ "$(clip_get)" = "kept" ] || fail "Delete changed the clipboard to $(e2e_quote "$(clip_get)")"

# The selection went with the deleted text.
keys ctrl+c ctrl+x alt+e
keys d
type_text "!"
keys ctrl+s
wait_file "$E2E_TMP/d.c" $'int alpha!;\n'
[ "$(clip_get)" = "kept" ] ||
  fail "a command without a selection changed the clipboard to $(e2e_quote "$(clip_get)")"

keys ctrl+q
wait_exit 0

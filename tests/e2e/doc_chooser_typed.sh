#!/usr/bin/env bash
# What is typed into the chooser's "Filename:" field is the file chosen, at
# any speed: a name typed over the selected one is taken in the document's
# folder, a path typed whole is taken as it is, and a folder's name opens the
# folder. A pasted path is taken too; Escape chooses nothing.
. "$(dirname "$0")/lib.sh"

make_file "$E2E_TMP/dir/a.c" $'int a;\n'
make_file "$E2E_TMP/other/ins.c" $'int i;\n'
mkdir -p "$E2E_TMP/dir/sub"
ced_start "$E2E_TMP/dir/a.c"
wait_window a.c
view=$WIN
focus "$view"

# Types TEXT without a pause between the keys, then Return.
type_fast() {
  xdotool type --delay 0 -- "$1" || fail "xdotool could not type '$1'"
  keys Return
}
# The same over the whole field.
type_fast_over() {
  keys ctrl+a
  type_fast "$1"
}

# The field starts with the name selected: a name typed replaces it.
keys ctrl+shift+s
e2e_in_chooser "Save File As?" type_fast b.c
wait_file "$E2E_TMP/dir/b.c" $'int a;\n'
expect_titles b.c

# A whole path typed over the field, at once and at a typist's pace.
focus "$view"
keys ctrl+shift+s
e2e_in_chooser "Save File As?" type_fast_over "$E2E_TMP/dir/sub/c.c"
wait_file "$E2E_TMP/dir/sub/c.c" $'int a;\n'
expect_titles c.c
focus "$view"
keys ctrl+shift+s
choose_path "Save File As?" "$E2E_TMP/other/d.c"
wait_file "$E2E_TMP/other/d.c" $'int a;\n'
expect_titles d.c

# A folder typed opens it; the name typed next is taken there.
focus "$view"
keys ctrl+shift+s
wait_window "Save File As?"
chooser=$WIN
focus "$chooser"
type_fast ../dir
expect_running
ced_windows | grep -x "$chooser" >/dev/null || fail "a folder typed closed the chooser"
e2e_in_chooser "Save File As?" type_fast e.c
wait_file "$E2E_TMP/dir/e.c" $'int a;\n'
expect_titles e.c

# Insert File takes a typed path too.
focus "$view"
keys ctrl+i
e2e_in_chooser "Insert File?" type_fast_over "$E2E_TMP/other/ins.c"
expect_titles "e.c (modified)"

# Escape answers nothing, whatever the field holds: no file, the same title.
type_then_escape() {
  keys ctrl+a
  type_text "$1"
  keys Escape
}
focus "$view"
keys ctrl+shift+s
e2e_in_chooser "Save File As?" type_then_escape "$E2E_TMP/never.c"
expect_titles "e.c (modified)"
[ ! -e "$E2E_TMP/never.c" ] || fail "a cancelled Save As wrote $E2E_TMP/never.c"

# Open takes a pasted path.
focus "$view"
keys ctrl+o
answer_choice 2
paste_path "Open File?" "$E2E_TMP/other/ins.c"
expect_titles ins.c

keys ctrl+w
wait_exit 0

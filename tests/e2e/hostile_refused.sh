#!/usr/bin/env bash
# Files the editor cannot read whole, chosen in Open's chooser: a FIFO, a file
# holding NUL bytes and a missing one with '%' in its name; a folder given on
# the command line (the chooser itself goes into a folder instead of returning it). Each brings up the read-error alert; once
# it is answered the editor still runs, untitled and not modified, and still
# works: a '%' path goes the same way, and a save to a full disk is refused
# without losing the text.
. "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_TMP/folder"
mkfifo "$E2E_TMP/fifo"
printf 'int\0x;\n' >"$E2E_TMP/nul.c"
make_file "$E2E_TMP/one.c" $'int one;\n'
ced_start "$E2E_TMP/folder"
wait_dialog
dismiss_alert
wait_window Untitled
view=$WIN
focus "$view"
keys ctrl+o
choose_path "Open File?" "$E2E_TMP/one.c"
expect_titles one.c

for path in "$E2E_TMP/fifo" "$E2E_TMP/nul.c" "$E2E_TMP/missing 100%s%n.c"; do
  focus "$view"
  keys ctrl+o
  choose_path "Open File?" "$path"
  wait_dialog
  dismiss_alert
  expect_running
  expect_titles Untitled
done

# Still editing: typed text, refused by /dev/full, stays and stays modified.
focus "$view"
type_text "int kept;"
expect_titles "Untitled (modified)"
keys ctrl+shift+s
choose_path "Save File As?" /dev/full
wait_dialog
dismiss_alert
expect_titles "Untitled (modified)"
focus "$view"
keys ctrl+shift+s
choose_path "Save File As?" "$E2E_TMP/kept.c"
wait_file "$E2E_TMP/kept.c" "int kept;"
expect_titles kept.c

keys ctrl+q
wait_exit 0

#!/usr/bin/env bash
# Every window of ced, views and dialogs, has the class ced (both halves of
# WM_CLASS), the class the desktop entry names.
. "$(dirname "$0")/lib.sh"

entry="$(dirname "$0")/../../docs/ced.desktop"
grep -qx 'StartupWMClass=ced' "$entry" || fail "$entry has no StartupWMClass=ced"

expect_class() {
  local got
  got=$(xprop -id "$1" WM_CLASS)
  [ "$got" = 'WM_CLASS(STRING) = "ced", "ced"' ] || fail "$2: expected the class ced, got: $got"
}

ced_start
second_view Untitled
expect_class "$FIRST" "the first view"
expect_class "$SECOND" "a second view"
focus "$FIRST"
keys ctrl+f
wait_dialog
expect_class "$DIALOG" "the search dialog"
cancel_input
focus "$FIRST"
keys ctrl+r
wait_window Replace
expect_class "$WIN" "the Replace dialog"
focus "$FIRST"
keys ctrl+o
wait_window "Open File?"
expect_class "$WIN" "the file chooser"
cancel_chooser "Open File?"
focus "$FIRST"
keys ctrl+q
wait_exit 0

#!/usr/bin/env bash
# Close View (Ctrl+W) on the last view with unsaved text asks first: Cancel
# leaves the view open and running, Save writes the file and ends with status 0,
# Discard ends with status 0 and leaves the file alone. Without unsaved text
# nothing is asked.
. "$(dirname "$0")/lib.sh"

original=$'int n;\n'
# One run per answer; each starts from the same file and types the same text.
for answer in Cancel Save Discard; do
  file="$E2E_TMP/$answer.c"
  make_file "$file" "$original"
  ced_start "$file"
  wait_window "$answer.c"
  view=$WIN
  focus "$view"
  type_text "x"
  expect_titles "$answer.c (modified)"
  keys ctrl+w
  case $answer in
    Cancel)
      answer_choice 0
      expect_titles "$answer.c (modified)"
      expect_running
      expect_file "$file" "$original"
      # The view still works: a second Close View asks again.
      keys ctrl+w
      answer_choice 2
      wait_exit 0
      ;;
    Save)
      answer_choice 1
      wait_exit 0
      expect_file "$file" "x$original"
      ;;
    Discard)
      answer_choice 2
      wait_exit 0
      expect_file "$file" "$original"
      ;;
  esac
done

# An untitled document: Save goes through the chooser; cancelling it keeps the
# program running, since nothing was saved.
ced_start
wait_window Untitled
focus "$WIN"
type_text "int u;"
keys ctrl+w
answer_choice 1
cancel_chooser "Save File As?"
expect_titles "Untitled (modified)"
expect_running
keys ctrl+w
answer_choice 1
choose_path "Save File As?" "$E2E_TMP/untitled.c"
wait_exit 0
expect_file "$E2E_TMP/untitled.c" "int u;"

# Nothing unsaved: no question, the program ends at once.
ced_start "$E2E_TMP/untitled.c"
wait_window untitled.c
focus "$WIN"
keys ctrl+w
wait_exit 0

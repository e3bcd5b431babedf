#!/usr/bin/env bash
# Transfers that xclip does not make, from a selection owner of our own in
# another process: incremental transfers arrive whole whatever size their INCR
# property gives (more sizes in tests/test_x_selection.cpp), and one that stops
# halfway (the owner stalls, or dies) or never answers is given up with an
# alert and leaves the text as it was.
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=20

make_file "$E2E_TMP/o.c" 'kept'
ced_start "$E2E_TMP/o.c"
wait_window o.c
view=$WIN
focus "$view"

# Pastes with the given button (ctrl+v or middle) from an owner started with the
# remaining arguments; the last one is the file of bytes to send.
paste_from_owner() {
  local how=$1
  shift
  owner_start "$@"
  if [ "$how" = middle ]; then
    xdotool mousemove --window "$view" 200 200 click 2
  else
    keys ctrl+v
  fi
}

# Clears the text and saves it, so that a paste shows by the title alone.
clear_text() {
  keys ctrl+a BackSpace ctrl+s
  wait_file "$E2E_TMP/o.c" ''
  expect_titles o.c
}

# name                  button  bytes    owner's arguments
cases=(
  "no_size_300k         ctrl+v  300000   -z none"
  "no_size_primary      middle  300000   -s PRIMARY -z none"
  "size_too_small       ctrl+v  300000   -z 1000"
  "empty                ctrl+v  0        -z none"
  "one_property_3mb     ctrl+v  3000000  -m single"
)
for entry in "${cases[@]}"; do
  read -r name how bytes args <<<"$entry"
  clear_text
  make_numbered_file "$E2E_TMP/$name" "$bytes"
  # shellcheck disable=SC2086
  paste_from_owner "$how" $args "$E2E_TMP/$name"
  if [ "$bytes" -eq 0 ]; then
    # Nothing to paste: the text stays empty and unmodified; Ctrl+S makes no change.
    sleep 0.5
    expect_no_dialog
    expect_titles o.c
    continue
  fi
  e2e_poll e2e_titles_are "o.c (modified)" || fail "case $name: the paste did not arrive"
  keys ctrl+s
  wait_file_as "$E2E_TMP/o.c" "$E2E_TMP/$name"
done

# The text "before", saved and selected, ahead of a paste that fails.
save_before() {
  clear_text
  type_text "before"
  keys ctrl+s
  wait_file "$E2E_TMP/o.c" 'before'
  keys shift+Home
}

# After a failed paste: an alert, and the text as it was, the selected text
# kept, unmodified and still edited and saved as usual.
expect_nothing_pasted() {
  rm -f "$E2E_TMP/owner.log"
  dismiss_alert
  expect_titles o.c
  keys End
  type_text "!"
  keys ctrl+s
  wait_file "$E2E_TMP/o.c" 'before!'
}

# Halfway: the owner stops sending, then (second time) dies. Each time an alert
# comes within a bounded time and the text is as it was.
make_numbered_file "$E2E_TMP/half" 400000
for ending in stall die; do
  save_before
  paste_from_owner ctrl+v -z none -t 200000 "$E2E_TMP/half"
  e2e_poll grep -q "stopped after" "$E2E_TMP/owner.log" || fail "the owner did not stop"
  [ "$ending" = die ] && kill "$OWNER_PID"
  expect_nothing_pasted
done

# An owner that never answers: not at all, or the list of targets but not the
# text. The paste is given up after the same bound, with the same alert, and
# the text is as it was.
for answers in 0 1; do
  save_before
  paste_from_owner ctrl+v -a "$answers" "$E2E_TMP/no_size_300k"
  e2e_poll grep -q "left unanswered" "$E2E_TMP/owner.log" || fail "the owner was asked nothing"
  expect_nothing_pasted
done

# And the next paste arrives whole again.
clear_text
paste_from_owner ctrl+v -z none "$E2E_TMP/no_size_300k"
e2e_poll e2e_titles_are "o.c (modified)" || fail "the paste after a stalled one did not arrive"
keys ctrl+s
wait_file_as "$E2E_TMP/o.c" "$E2E_TMP/no_size_300k"

expect_running
keys ctrl+q
wait_exit 0

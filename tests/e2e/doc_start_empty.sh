#!/usr/bin/env bash
# Started without a file, the editor shows one empty view titled "Untitled",
# and closing it without changes ends the program at once with status 0.
. "$(dirname "$0")/lib.sh"

ced_start
wait_window Untitled
expect_titles Untitled
expect_no_dialog

screenshot "$WIN" "$E2E_TMP/empty.ppm"
# No text drawn: the text area holds no black glyph pixels.
[ "$(count_colour "$E2E_TMP/empty.ppm" 0,0,0 600x300+20+40)" -eq 0 ] ||
  fail "the empty document's view shows text"

focus "$WIN"
keys ctrl+w
wait_exit 0

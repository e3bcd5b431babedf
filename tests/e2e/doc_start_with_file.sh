#!/usr/bin/env bash
# Started on a file, the view is titled with the file's base name and shows its
# text: saving it elsewhere writes the same bytes, and the glyphs are drawn.
. "$(dirname "$0")/lib.sh"

text=$'#include <stdio.h>\nint main(void) {\n  return 0;\n}\n'
make_file "$E2E_TMP/src/hello.c" "$text"
ced_start "$E2E_TMP/src/hello.c"
wait_window hello.c
expect_titles hello.c
expect_no_dialog
view=$WIN

screenshot "$view" "$E2E_TMP/hello.ppm"
[ "$(count_colour "$E2E_TMP/hello.ppm" 255,255,255 600x300+20+40)" -gt 1000 ] ||
  fail "the text area is not drawn on a white background"
[ "$(count_colour "$E2E_TMP/hello.ppm" 255,255,255 600x80+4+33)" -lt \
  "$(count_colour "$E2E_TMP/hello.ppm" 255,255,255 600x80+4+200)" ] ||
  fail "no text is drawn in the first lines of the view"

focus "$view"
keys ctrl+shift+s
choose_path "Save File As?" "$E2E_TMP/copy.c"
wait_file "$E2E_TMP/copy.c" "$text"
expect_titles copy.c
expect_file "$E2E_TMP/src/hello.c" "$text"

focus "$view"
keys ctrl+q
wait_exit 0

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

shot=$E2E_TMP/hello.ppm
screenshot "$view" "$shot"
[ "$(text_background "$shot")" = 255,255,255 ] ||
  fail "the text area is not drawn on a white background: $(text_background "$shot")"
# The four lines of text are drawn at the top of the view: ink in its upper
# half and none below.
IFS='x+' read -r _ area_h _ area_y <<<"$(text_area "$shot")"
mapfile -t lines < <(text_lines "$shot")
[ "${#lines[@]}" -ge 1 ] || fail "no text is drawn in the view"
IFS='x+' read -r _ last_h _ last_y <<<"${lines[-1]}"
[ $((last_y + last_h)) -le $((area_y + area_h / 2)) ] ||
  fail "ink is drawn below the upper half of the view: ${lines[*]}"

focus "$view"
keys ctrl+shift+s
choose_path "Save File As?" "$E2E_TMP/copy.c"
wait_file "$E2E_TMP/copy.c" "$text"
expect_titles copy.c
expect_file "$E2E_TMP/src/hello.c" "$text"

focus "$view"
keys ctrl+q
wait_exit 0

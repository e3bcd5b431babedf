#!/usr/bin/env bash
# Started without a file, the editor shows one empty view titled "Untitled",
# and closing it without changes ends the program at once with status 0.
. "$(dirname "$0")/lib.sh"

ced_start
wait_window Untitled
expect_titles Untitled
expect_no_dialog

shot=$E2E_TMP/empty.ppm
screenshot "$WIN" "$shot"
# No text drawn: the text area shows at most the text cursor, a single stretch
# of ink far taller than it is wide.
[ -n "$(text_area "$shot")" ] || fail "the view shows no text area"
mapfile -t lines < <(text_lines "$shot")
[ "${#lines[@]}" -le 1 ] || fail "the empty document's view shows lines of ink: ${lines[*]}"
if [ "${#lines[@]}" -eq 1 ]; then
  mapfile -t inked < <(text_stretches "$shot" 0)
  IFS='x+' read -r w h _ <<<"${inked[0]}"
  [ "${#inked[@]}" -eq 1 ] && [ $((w * 2)) -lt "$h" ] ||
    fail "the empty document's view shows more than a cursor: ${inked[*]}"
fi

focus "$WIN"
keys ctrl+w
wait_exit 0

#!/usr/bin/env bash
# A view scrolled sideways stays drawn, whatever the font: End on a line just
# wider than the view shows the line's tail; a Find far along a line of 1 MiB
# shows the word found, and moving and typing there type at the cursor with
# the view still drawn; a short line of stray bytes fits in the view, with no
# sideways scroll bar, and End leaves it in view.
. "$(dirname "$0")/lib.sh"

# The text cursor stands on the lines looked at, and a wide line fills its
# row: the rows are measured in bands, found first in a view of short lines
# with the cursor below them.
field() { awk -F'[x+]' -v n="$2" '{ print $n }' <<<"$1"; }
# The black ink of SHOT within the first row, from FROM to TO quarters of the
# text area's width.
row_ink() {
  local x=$((area_x + area_w * $2 / 4)) w=$((area_w * ($3 - $2) / 4))
  ink "$1" 0,0,0 "${w}x${row_h}+$x+$row_y"
}

make_file "$E2E_TMP/rows.c" $'int a;\nint b;\nint c;\n'
ced_start "$E2E_TMP/rows.c"
wait_window rows.c
focus "$WIN"
keys ctrl+End
screenshot "$WIN" "$E2E_TMP/rows.ppm"
area=$(text_area "$E2E_TMP/rows.ppm")
[ -n "$area" ] || fail "found no text area in the view"
area_w=$(field "$area" 1) area_x=$(field "$area" 3)
mapfile -t rows < <(text_lines "$E2E_TMP/rows.ppm")
[ "${#rows[@]}" -ge 3 ] || fail "found ${#rows[@]} lines of text, expected 3 and the cursor: ${rows[*]}"
row_h=$(($(field "${rows[1]}" 4) - $(field "${rows[0]}" 4)))
row_y=$(($(field "${rows[1]}" 4) - row_h))
keys ctrl+q
wait_exit 0

# A line of 90 x's, two tabs and a word: some 100 columns, wider than the view
# in every monospaced font of the usual sizes; the word is past its edge.
make_file "$E2E_TMP/wide.c" "$(printf 'x%.0s' $(seq 90))"$'\t\tEND\nint y;\n'
ced_start "$E2E_TMP/wide.c"
wait_window wide.c
focus "$WIN"
screenshot "$WIN" "$E2E_TMP/wide_start.ppm"
[ "$(row_ink "$E2E_TMP/wide_start.ppm" 3 4)" -gt 10 ] ||
  fail "the wide line does not reach the view's right edge at its start"
keys End
screenshot "$WIN" "$E2E_TMP/wide_end.ppm"
[ "$(row_ink "$E2E_TMP/wide_end.ppm" 0 2)" -gt 20 ] ||
  fail "after End the left half of the view shows no x's of the wide line"
[ "$(row_ink "$E2E_TMP/wide_end.ppm" 3 4)" -gt 10 ] ||
  fail "after End the line's last word is not drawn near the view's right edge"
keys ctrl+q
wait_exit 0

# A line of 1 MiB with a word near its end.
{
  head -c $((900 * 1024)) /dev/zero | tr '\0' 'a'
  printf '\t\tNEEDLE\t\t'
  head -c $((124 * 1024)) /dev/zero | tr '\0' 'b'
  printf '\n'
} >"$E2E_TMP/far.c"
needle=$((900 * 1024 + 2))
E2E_TIMEOUT=45
ced_start "$E2E_TMP/far.c"
wait_window far.c
focus "$WIN"
keys ctrl+f
answer_input "NEEDLE"
focus "$WIN"
screenshot "$WIN" "$E2E_TMP/far_found.ppm"
# The a's on the left, the word found selected on the right.
for quarter in 0 1; do
  [ "$(row_ink "$E2E_TMP/far_found.ppm" $quarter $((quarter + 1)))" -gt 10 ] ||
    fail "after the Find quarter $((quarter + 1)) of the view's first row is blank"
done
selected=$(count_colour "$E2E_TMP/far_found.ppm" 0,0,128 \
  "$((area_w / 4))x${row_h}+$((area_x + area_w * 3 / 4))+$row_y")
[ "$selected" -gt 50 ] || fail "after the Find the word found is not shown selected near the right edge"
# The insert position is just after NEEDLE: two steps left, a letter typed.
keys Left Left
type_text "Q"
expect_titles "far.c (modified)"
screenshot "$WIN" "$E2E_TMP/far_typed.ppm"
for quarter in 0 1 3; do
  [ "$(row_ink "$E2E_TMP/far_typed.ppm" $quarter $((quarter + 1)))" -gt 10 ] ||
    fail "after typing quarter $((quarter + 1)) of the view's first row is blank"
done
keys ctrl+s
expect_titles far.c
[ "$(head -c $((needle + 7)) "$E2E_TMP/far.c" | tail -c 7)" = "NEEDQLE" ] ||
  fail "the letter typed is not at the cursor: $(head -c $((needle + 7)) "$E2E_TMP/far.c" | tail -c 7)"
keys ctrl+q
wait_exit 0
E2E_TIMEOUT=5

# Stray bytes on a short line: as wide as their columns, no scroll bar.
make_file "$E2E_TMP/plain.c" $'int x;\n'
ced_start "$E2E_TMP/plain.c"
wait_window plain.c
focus "$WIN"
screenshot "$WIN" "$E2E_TMP/plain.ppm"
plain_area=$(text_area "$E2E_TMP/plain.ppm")
keys ctrl+q
wait_exit 0
make_file "$E2E_TMP/stray.c" $'\xff\xfe bad \xc3\x28 \xe2\x82 end\n'
ced_start "$E2E_TMP/stray.c"
wait_window stray.c
focus "$WIN"
screenshot "$WIN" "$E2E_TMP/stray.ppm"
[ "$(text_area "$E2E_TMP/stray.ppm")" = "$plain_area" ] ||
  fail "the view of stray bytes has the text area $(text_area "$E2E_TMP/stray.ppm"), not $plain_area as for a short line: a scroll bar took room"
before=$(row_ink "$E2E_TMP/stray.ppm" 0 2)
[ "$before" -gt 20 ] || fail "the line of stray bytes shows no ink"
keys End
screenshot "$WIN" "$E2E_TMP/stray_end.ppm"
after=$(row_ink "$E2E_TMP/stray_end.ppm" 0 2)
[ $((after * 4)) -ge $((before * 3)) ] ||
  fail "End scrolled the line of stray bytes away: $before pixels of ink became $after"
keys ctrl+q
wait_exit 0

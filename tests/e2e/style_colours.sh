#!/usr/bin/env bash
# A view draws every style in its own colour: the pixels of a directive, a type
# word, a comment, a string and a keyword have the style table's colours, plain
# code stays black, and bold words are drawn heavier than regular ones.
. "$(dirname "$0")/lib.sh"

# The lines and the stretches of text on them are found in the screenshot, so
# the text is laid out to make them plain whatever the font: blank lines between
# the lines, and tabs (three columns or more) between the stretches.
make_file "$E2E_TMP/colours.c" $'#include\t<stdio.h>\n\nint\tcount;\n\n/*\tnote\t*/\n\nx\t=\t"text"\n\nreturn\t\tcount;\n\n#define\t\tR\treturn\n'
ced_start "$E2E_TMP/colours.c"
wait_window colours.c
focus "$WIN"
# The text cursor goes to the empty last line, below everything sampled.
keys ctrl+End
screenshot "$WIN" "$E2E_TMP/colours.ppm"
shot=$E2E_TMP/colours.ppm

# How many stretches each line of text shows, from the first line.
stretch_counts=(2 2 3 3 2 3)
mapfile -t lines < <(text_lines "$shot")
[ "${#lines[@]}" -ge "${#stretch_counts[@]}" ] ||
  fail "found ${#lines[@]} lines of text in the screenshot, expected ${#stretch_counts[@]}: ${lines[*]}"
for line in "${!stretch_counts[@]}"; do
  mapfile -t found < <(text_stretches "$shot" "$line")
  [ "${#found[@]}" -eq "${stretch_counts[line]}" ] ||
    fail "line $((line + 1)) of text shows ${#found[@]} stretches, expected ${stretch_counts[line]}: ${found[*]}"
done

# The box of stretch N (from 0) on line LINE (from 0).
stretch() {
  text_stretches "$shot" "$1" | sed -n "$(($2 + 1))p"
}

BLACK=0,0,0 GREEN=0,145,0 BLUE=0,0,255 DARK_RED=127,0,0

# what|line|stretch|colour
checks=(
  "directive|0|0|$DARK_RED"
  "directive's file name|0|1|$DARK_RED"
  "type word|1|0|$DARK_RED"
  "plain word|1|1|$BLACK"
  "comment's opening|2|0|$GREEN"
  "comment's word|2|1|$GREEN"
  "comment's close|2|2|$GREEN"
  "plain name|3|0|$BLACK"
  "string|3|2|$BLUE"
  "keyword|4|0|$BLUE"
  "plain word after the keyword|4|1|$BLACK"
  "macro's name|5|1|$DARK_RED"
  "macro's body|5|2|$DARK_RED"
)
others=("$BLACK" "$GREEN" "$BLUE" "$DARK_RED")
for check in "${checks[@]}"; do
  IFS='|' read -r what line n colour <<<"$check"
  box=$(stretch "$line" "$n")
  got=$(ink "$shot" "$colour" "$box")
  [ "$got" -ge 8 ] || fail "the $what ($box on line $((line + 1))) holds $got pixels of $colour"
  for other in "${others[@]}"; do
    [ "$other" = "$colour" ] && continue
    got=$(ink "$shot" "$other" "$box")
    [ "$got" -le 2 ] || fail "the $what ($box on line $((line + 1))) holds $got pixels of $other, not only $colour"
  done
done

# The same word, bold as a keyword and regular in the macro's body.
bold=$(ink "$shot" "$BLUE" "$(stretch 4 0)")
regular=$(ink "$shot" "$DARK_RED" "$(stretch 5 2)")
[ $((bold * 4)) -gt $((regular * 5)) ] ||
  fail "the keyword return holds $bold pixels of ink, not clearly more than the regular return's $regular"

focus "$WIN"
keys ctrl+q
wait_exit 0

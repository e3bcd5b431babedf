#!/usr/bin/env bash
# A view draws every style in its own colour: the pixels of a directive, a type
# word, a comment, a string and a keyword have the style table's colours, and
# plain code stays black.
. "$(dirname "$0")/lib.sh"

# One style to a stretch of each line, so that each can be sampled alone.
# The first line is empty to keep the text cursor off the samples.
make_file "$E2E_TMP/colours.c" $'\n#include <stdio.h>\nint count;\n/* a comment */\nx = "some text";\nreturn count;\n'
ced_start "$E2E_TMP/colours.c"
wait_window colours.c
screenshot "$WIN" "$E2E_TMP/colours.ppm"

# Where the glyphs are, as measured on this setup: the first line's band starts
# at y 35 below the menu bar, lines are 20 px apart, and Courier 14 glyphs are
# 8 px wide from x 6.
LEFT=6 TOP=35 LINE=20 GLYPH=8

# Prints how many pixels of the colour lie on line ROW (from 0) between
# columns FIRST and LAST (from 0, both included).
colour_at() {
  local row=$1 first=$2 last=$3 colour=$4
  count_colour "$E2E_TMP/colours.ppm" "$colour" \
    "$(((last - first + 1) * GLYPH))x$LINE+$((LEFT + first * GLYPH))+$((TOP + row * LINE))"
}

BLACK=0,0,0 GREEN=0,145,0 BLUE=0,0,255 DARK_RED=127,0,0

# what|row|first column|last column|colour
checks=(
  "directive|1|1|17|$DARK_RED"
  "type word|2|0|2|$DARK_RED"
  "plain word|2|4|8|$BLACK"
  "block comment|3|0|14|$GREEN"
  "string|4|4|14|$BLUE"
  "keyword|5|0|5|$BLUE"
)
others=("$BLACK" "$GREEN" "$BLUE" "$DARK_RED")
for check in "${checks[@]}"; do
  IFS='|' read -r what row first last colour <<<"$check"
  n=$(colour_at "$row" "$first" "$last" "$colour")
  [ "$n" -ge 8 ] || fail "the $what on line $((row + 1)) has $n pixels of $colour"
  for other in "${others[@]}"; do
    [ "$other" = "$colour" ] && continue
    m=$(colour_at "$row" "$first" "$last" "$other")
    [ "$m" -le 2 ] || fail "the $what on line $((row + 1)) has $m pixels of $other, not only $colour"
  done
done

# Bold type words and keywords: their strokes are thicker than a plain word's.
[ "$(colour_at 5 0 5 "$BLUE")" -gt "$(colour_at 4 5 10 "$BLUE")" ] ||
  fail "the keyword is not drawn bolder than the string's letters"

focus "$WIN"
keys ctrl+q
wait_exit 0

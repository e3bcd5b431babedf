#!/usr/bin/env bash
# The alert for a long path fits the screen: its text is wrapped, so that the
# dialog and its button stay inside the screen's width, and a path of
# thousands of characters is cut in its middle, so that they stay inside its
# height too.
. "$(dirname "$0")/lib.sh"

read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
for length in 300 4017; do
  path="$E2E_TMP"
  while [ ${#path} -lt $((length - 10)) ]; do path+="/a_folder_with_a_long_name"; done
  path="${path:0:$((length - 10))}/missing.c"
  ced_start "$path"
  wait_dialog
  geometry=$(xwininfo -id "$DIALOG")
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$geometry")
  width=$(awk '/Width:/ { print $2 }' <<<"$geometry")
  height=$(awk '/Height:/ { print $2 }' <<<"$geometry")
  [ "$x" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] ||
    fail "a path of $length: the alert spans $x to $((x + width)) on a screen $screen_width wide"
  [ "$y" -ge 0 ] && [ $((y + height)) -le "$screen_height" ] ||
    fail "a path of $length: the alert spans $y to $((y + height)) on a screen $screen_height high"
  dismiss_alert
  wait_window Untitled
  focus "$WIN"
  keys ctrl+q
  wait_exit 0
done

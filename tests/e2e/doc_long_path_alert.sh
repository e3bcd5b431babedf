#!/usr/bin/env bash
# The alert for a path of 300 characters fits the screen: its text is wrapped,
# so that the dialog and its button stay inside the screen's width.
. "$(dirname "$0")/lib.sh"

path="$E2E_TMP"
while [ ${#path} -lt 300 ]; do path+="/a_folder_with_a_long_name"; done
path+="/missing.c"

ced_start "$path"
wait_dialog
read -r screen_width < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1] }')
geometry=$(xwininfo -id "$DIALOG")
x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$geometry")
width=$(awk '/Width:/ { print $2 }' <<<"$geometry")
[ "$x" -ge 0 ] && [ $((x + width)) -le "$screen_width" ] ||
  fail "the alert spans $x to $((x + width)) on a screen $screen_width wide"
dismiss_alert
wait_window Untitled
focus "$WIN"
keys ctrl+q
wait_exit 0

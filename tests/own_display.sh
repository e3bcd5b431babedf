#!/usr/bin/env bash
# Runs a command under an X server of its own, which no other test shares:
# for tests that own a selection, which any other client could take from them.
set -u
fifo=$(mktemp -u /tmp/ced-own-display-XXXXXX)
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
if ! read -r -t 20 number <"$fifo"; then
  echo "own_display: Xvfb did not start" >&2
  rm -f "$fifo"
  kill "$xvfb" 2>/dev/null
  exit 1
fi
rm -f "$fifo"
DISPLAY=":$number" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status

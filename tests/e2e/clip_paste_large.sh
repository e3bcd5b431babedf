#!/usr/bin/env bash
# Pastes from xclip arrive whole and the editor keeps running: 1 MiB + 1 byte
# (sent incrementally, with no size in its INCR property) by Ctrl+V, 20 MB by
# the Paste command, and the PRIMARY selection by the middle button.
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=60

make_numbered_file "$E2E_TMP/mib" 1048577
make_numbered_file "$E2E_TMP/big" 20000000
make_file "$E2E_TMP/p.c" ''
ced_start "$E2E_TMP/p.c"
wait_window p.c
view=$WIN
focus "$view"

# The title shows " (modified)" once the paste has arrived: it comes in one insertion.
paste_arrived() {
  expect_titles "p.c (modified)"
  keys ctrl+s
  wait_file_as "$E2E_TMP/p.c" "$1"
  expect_titles p.c
}

xclip_own clipboard "$E2E_TMP/mib"
keys ctrl+v
paste_arrived "$E2E_TMP/mib"

keys ctrl+a BackSpace ctrl+s
wait_file "$E2E_TMP/p.c" ''
xclip_own clipboard "$E2E_TMP/big"
keys alt+e
keys p
paste_arrived "$E2E_TMP/big"

keys ctrl+a BackSpace ctrl+s
wait_file "$E2E_TMP/p.c" ''
xclip_own primary "$E2E_TMP/mib"
xdotool mousemove --window "$view" 200 200 click 2
paste_arrived "$E2E_TMP/mib"

expect_running
keys ctrl+q
wait_exit 0

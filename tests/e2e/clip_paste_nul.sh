#!/usr/bin/env bash
# A paste whose text holds a NUL byte inserts nothing and says so in an alert,
# as a file holding one is refused: a small one in one property and a large one
# that comes incrementally. Pasted over a selection, it leaves the selected
# text: the text stays as it was and saves so.
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=20

make_file "$E2E_TMP/n.c" 'kept'
ced_start "$E2E_TMP/n.c"
wait_window n.c
focus "$WIN"

printf 'int a;\0int b;\n' >"$E2E_TMP/small"
{ head -c 1500000 /dev/zero | tr '\0' 'x'; printf '\0tail\n'; } >"$E2E_TMP/large"
for clip in small large; do
  xclip_own clipboard "$E2E_TMP/$clip"
  keys End shift+Home ctrl+v
  dismiss_alert
  expect_titles n.c
  keys End
  type_text "!"
  keys ctrl+s
  expect_titles n.c
done
expect_file "$E2E_TMP/n.c" 'kept!!'
keys ctrl+q
wait_exit 0

#!/usr/bin/env bash
# With its address space bounded (ulimit -v), ced refuses an Open, an Insert
# File and a paste that the memory cannot take, each with an alert, and the
# unsaved edits stay (a selection a refused paste would have replaced too):
# typed on afterwards, they save intact. A sanitizer build
# reserves more address space than any bound leaves: the scenario is skipped.
. "$(dirname "$0")/lib.sh"
E2E_TIMEOUT=20
if sanitizer_build; then
  echo "SKIP ($E2E_NAME): a sanitizer build cannot run with its address space bounded"
  exit 77
fi

make_file "$E2E_TMP/a.c" 'int kept;'
# Far more than the bound leaves room for, even once.
head -c 200000000 /dev/zero | tr '\0' 'x' >"$E2E_TMP/big.c"
head -c 30000000 /dev/zero | tr '\0' 'y' >"$E2E_TMP/paste"

E2E_MEMORY_KB=180000 ced_start "$E2E_TMP/a.c"
wait_window a.c
focus "$WIN"
keys End
type_text " int edited;"
expect_titles "a.c (modified)"

# Open: the unsaved edits are discarded first, yet stay when the file is refused.
keys ctrl+o
answer_choice 2
choose_path "Open File?" "$E2E_TMP/big.c"
dismiss_alert
expect_titles "a.c (modified)"

keys ctrl+i
choose_path "Insert File?" "$E2E_TMP/big.c"
dismiss_alert
expect_titles "a.c (modified)"

# A paste over a selection: the selected text stays too.
xclip_own clipboard "$E2E_TMP/paste"
keys shift+Home ctrl+v
dismiss_alert
expect_titles "a.c (modified)"

keys End
type_text " int after;"
keys ctrl+s
expect_titles a.c
expect_file "$E2E_TMP/a.c" 'int kept; int edited; int after;'
expect_running
keys ctrl+q
wait_exit 0

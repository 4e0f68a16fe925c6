#!/bin/bash
# The start-up screen, loading the demo file with its tagged-records notice, the
# cards in code page 437, movement keys, the hidden box, leaving without changes.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_make_demo
cp "$E2E_DIR/ADDRESS.FIL" "$E2E_DIR/original.fil"

e2e_start
e2e_wait_row 2 "TELVARA"
e2e_expect_row 4 "Version 3.20"
e2e_expect_row 13 "File Name or <ENTER>"
e2e_expect_row 24 "F1=Setup"
e2e_expect_row 12 "╔"
# The clock runs on the start-up screen: the time of day on row 11.
e2e_wait_row 11 ":"
e2e_row 11 | grep -Eq '[ 1][0-9]:[0-5][0-9] [AP]M' || e2e_fail "no time of day on row 11"
[ -f "$E2E_DIR/TELVRA.CFG" ] || e2e_fail "TELVRA.CFG was not created"
e2e_expect_eq "$(od -An -tx1 "$E2E_DIR/TELVRA.CFG" | tr -s ' ' | sed 's/^ //;s/ $//')" "01 00 01 00 20 20" "TELVRA.CFG"

e2e_send Enter
e2e_wait_for "File contains tagged records"
e2e_wait_gone "File contains tagged records"
e2e_expect_row 1 "ADDRESS.FIL"
e2e_expect_row 2 "RECORDS: 31"
# The first record on the front card (row 13) with its check mark, the next on a tab.
e2e_expect_row 13 "Abbott,Margaret Ann"
e2e_expect_row 13 "√"
e2e_expect_row 11 "Acme Office Furniture"
e2e_expect_row 12 "╔═"
e2e_expect_row 24 "╚═"
e2e_expect_row 22 "MAIN"

e2e_send Down
e2e_wait_row 15 "Acme Office Furniture"
e2e_send End
e2e_wait_row 13 "Zimmerman,Ruth"
e2e_send Home
e2e_wait_row 13 "Abbott,Margaret Ann"
e2e_type "m"
e2e_wait_row 13 "MacDonald,Fiona"

# Alt+S Alt+M Alt+L Alt+A: the hidden box with the version and the build date.
e2e_send M-s M-m M-l M-a
e2e_wait_row 13 "3 20 "
e2e_send Space

# Leaving: Esc, Esc, then Y keeps the tags: the file is saved as it was loaded, and
# the backup is emptied after the save.
status=$(e2e_leave y)
e2e_expect_eq "$status" "0" "exit status"
cmp -s "$E2E_DIR/ADDRESS.FIL" "$E2E_DIR/original.fil" || e2e_fail "the saved data file differs"
[ -f "$E2E_DIR/KWF\$\$\$.FIL" ] || e2e_fail "no backup file after the save"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/KWF\$\$\$.FIL")" "0" "backup size"
e2e_expect_eq "$(stat -c %a "$E2E_DIR/KWF\$\$\$.FIL")" "600" "backup mode"
e2e_pass

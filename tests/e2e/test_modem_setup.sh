#!/bin/bash
# F1 at the file prompt: the modem setup screen of telvara in a real terminal. COM2,
# pulse and the digits 9 and 1 saved with Enter rewrite only the first six bytes of
# TELVRA.CFG; the prompt comes back with "F1=SETUP"; a second visit left with Esc
# changes nothing on disk.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

# A full settings record behind the six modem bytes, as the setup program leaves it.
printf '\x01\x00\x01\x00  ' >"$E2E_DIR/TELVRA.CFG"
head -c 115 /dev/zero | tr '\0' 'Z' >>"$E2E_DIR/TELVRA.CFG"

e2e_start
e2e_wait_row 13 "File Name or <ENTER>"
e2e_send F1
e2e_wait_row 5 "Modem"
e2e_expect_row 24 "F10=SAVE"
e2e_expect_row 7 "COM1"
e2e_expect_row 7 "√"
e2e_send Down Enter
e2e_wait_row 8 "COM2      ║√"
e2e_wait_row 11 "TONE"
e2e_send Down Enter
e2e_wait_row 15 "Dialout #"
e2e_type "91"
e2e_wait_row 17 "91"
e2e_send Enter
e2e_wait_row 24 "F1=SETUP"
e2e_wait_gone "Dialout #"
e2e_expect_eq "$(head -c 6 "$E2E_DIR/TELVRA.CFG" | od -An -tx1 | tr -s ' ' | sed 's/^ //;s/ $//')" \
    "02 00 02 00 39 31" "the modem bytes"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/TELVRA.CFG")" "121" "file size"
e2e_expect_eq "$(tail -c 115 "$E2E_DIR/TELVRA.CFG" | tr -d 'Z' | wc -c)" "0" "the bytes behind the modem settings"

# Again, choosing COM1 and leaving with Esc: the file keeps COM2.
cp "$E2E_DIR/TELVRA.CFG" "$E2E_DIR/saved.cfg"
e2e_send F1
e2e_wait_row 24 "F10=SAVE"
e2e_wait_row 8 "COM2      ║√"
e2e_send Enter
e2e_wait_row 7 "COM1      ║√"
e2e_send Escape
e2e_wait_row 24 "F1=SETUP"
cmp -s "$E2E_DIR/TELVRA.CFG" "$E2E_DIR/saved.cfg" || e2e_fail "Esc changed TELVRA.CFG"

e2e_send Escape
e2e_wait_for "You are leaving"
e2e_send Escape
status=$(e2e_wait_exit)
e2e_expect_eq "$status" "0" "exit status"
e2e_pass

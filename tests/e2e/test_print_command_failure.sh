#!/bin/bash
# A print command that cannot run (TELVARA_LPT1='|...' naming a program that is not
# there): the failure prompt as for any failed job, and after the end, on standard
# error, the command's exit status with the last line it wrote there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_make_demo
e2e_start -- sh -c "TELVARA_LPT1='|telvara-no-such-filter -o out.pdf' exec $(printf '%q' "$TELVARA") 2>telvara.err"
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_wait_row 13 "Abbott,Margaret Ann"
e2e_print_front_card
e2e_wait_for "Print failed. Check Printer."
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_expect_eq "$(e2e_leave n)" "0" "exit status"
e2e_expect_eq "$(tail -1 "$E2E_DIR/telvara.err")" \
    "print command failed (exit 127): sh: 1: telvara-no-such-filter: not found" "the message after the end"
e2e_pass

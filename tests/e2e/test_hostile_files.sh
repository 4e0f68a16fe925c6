#!/bin/bash
# Names and files that are not data files: a FIFO as the data file or as TELVRA.CFG
# gets its reason instead of freezing the program, and a name with a character that
# DOS refuses is refused rather than created.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

mkfifo "$E2E_DIR/PIPE.FIL"
e2e_start
e2e_open_file "pipe"
e2e_wait_for "not a regular file"
e2e_send Enter
e2e_wait_for "You are leaving"
e2e_send Enter
e2e_wait_row 13 "File Name or <ENTER>"

# Each refused character: the reason shows and nothing is created.
for name in 'a*b' 'a?b' 'a<b' 'a>b' 'a|b' 'a"b'; do
    e2e_type "$name"
    e2e_send Enter
    e2e_wait_for "invalid file name"
    e2e_send Enter
    e2e_wait_for "You are leaving"
    e2e_send Enter
    e2e_wait_row 13 "File Name or <ENTER>"
done
e2e_expect_eq "$(e2e_leave)" "0" "exit status"
e2e_expect_eq "$(cd "$E2E_DIR" && ls | grep -v -x -e PIPE.FIL -e TELVRA.CFG | tr '\n' ' ')" "" "files created"
e2e_tmux kill-server

# TELVRA.CFG as a FIFO: the program says it cannot use it and why, and does not hang.
rm -f "$E2E_DIR/TELVRA.CFG"
mkfifo "$E2E_DIR/TELVRA.CFG"
e2e_start
e2e_wait_for "cannot create file"
e2e_wait_for "not a regular file"
e2e_send Enter
e2e_wait_for "You are leaving"
e2e_send Escape
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status"
e2e_pass

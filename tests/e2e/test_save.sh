#!/bin/bash
# Files on disk: a new name is created as a 2-byte owner-only file and left alone when
# nothing changed; untagging all and leaving rewrites the file without tags, without
# asking; a file that exists but cannot be opened for writing is refused with a box;
# a failed save leaves its messages on the restored terminal.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# A new data file, and leaving without changes touches nothing.
e2e_start
e2e_open_file "newbook"
e2e_wait_row 2 "RECORDS: 0"
e2e_expect_row 1 "NEWBOOK.FIL"
e2e_expect_eq "$(od -An -tx1 "$E2E_DIR/newbook.FIL" | tr -d ' ')" "0000" "new data file"
e2e_expect_eq "$(stat -c %a "$E2E_DIR/newbook.FIL")" "600" "mode of the new data file"
e2e_expect_eq "$(e2e_leave)" "0" "exit status"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/newbook.FIL")" "2" "size after leaving"
[ ! -e "$E2E_DIR/KWF\$\$\$.FIL" ] || e2e_fail "a backup was written without a save"
e2e_tmux kill-server

# F9 untags all; leaving then rewrites the file without tags and without asking.
e2e_make_demo
e2e_start
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_expect_row 13 "√"
e2e_send F9
e2e_wait_gone "√"
e2e_expect_eq "$(e2e_leave)" "0" "exit status"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/ADDRESS.FIL")" "$((4 + 261 * 31))" "size without tags"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/KWF\$\$\$.FIL")" "0" "backup size after the save"
e2e_tmux kill-server

# A read-only data file on drive A: is refused at loading and never written; the
# prompt comes back (root may write anyway, so only as another user).
if [ "$(id -u)" != "0" ]; then
    mkdir "$E2E_DIR/floppy"
    e2e_make_demo floppy/BOOK.FIL
    chmod 0555 "$E2E_DIR/floppy"
    chmod 0444 "$E2E_DIR/floppy/BOOK.FIL"
    e2e_start TELVARA_DRIVE_A="$E2E_DIR/floppy"
    e2e_open_file "a:book"
    e2e_wait_for "cannot open file"
    e2e_expect_row 13 "permission denied"
    e2e_send Space
    e2e_wait_row 13 "File Name or <ENTER>"
    e2e_expect_eq "$(e2e_leave)" "0" "exit status"
    chmod 0755 "$E2E_DIR/floppy"
fi

# A save that fails ends the program with exit status 1, and its messages are on the
# normal terminal after it has been restored. The data file is replaced by a folder
# after loading, so that rewriting it fails for any user.
e2e_make_demo BROKEN.FIL
e2e_start
e2e_open_file "broken"
e2e_wait_gone "File contains tagged records"
rm "$E2E_DIR/BROKEN.FIL"
mkdir "$E2E_DIR/BROKEN.FIL"
e2e_send F9 Escape
e2e_wait_for "You are leaving"
e2e_send Escape
e2e_expect_eq "$(e2e_wait_exit)" "1" "exit status after a failed save"
e2e_wait_for "Error writing file to disk."
e2e_wait_for "Use backup 'KWF\$\$\$.FIL' on C:."
e2e_wait_for "Changes not saved. Program terminated."
e2e_expect_eq "$(stat -c %s "$E2E_DIR/KWF\$\$\$.FIL")" "$((4 + 261 * 31))" "backup holds the records"
e2e_tmux kill-server

# A data file cut short is refused with a box that names it, and is never written.
e2e_make_demo CUT.FIL
head -c 1000 "$E2E_DIR/CUT.FIL" >"$E2E_DIR/cut.tmp" && mv "$E2E_DIR/cut.tmp" "$E2E_DIR/CUT.FIL"
cp "$E2E_DIR/CUT.FIL" "$E2E_DIR/cut.orig"
e2e_start
e2e_open_file "cut"
e2e_wait_for "Cannot load cut.FIL"
e2e_wait_for "Press any key"
e2e_send Space
e2e_wait_row 13 "File Name or <ENTER>"
e2e_expect_eq "$(e2e_leave)" "0" "exit status"
cmp -s "$E2E_DIR/CUT.FIL" "$E2E_DIR/cut.orig" || e2e_fail "the refused file was written"
e2e_tmux kill-server

# --help and --version.
"$TELVARA" --help | grep -q "TELVARA_DRIVE_A" || e2e_fail "--help does not list TELVARA_DRIVE_A"
"$TELVARA" --help | grep -q "TELVARA_LPT1" || e2e_fail "--help does not list TELVARA_LPT1"
"$TELVARA" --version | grep -q "^telvara 3.20" || e2e_fail "--version"
"$TELVSET" --version | grep -q "^telvset 3.20" || e2e_fail "telvset --version"
e2e_pass

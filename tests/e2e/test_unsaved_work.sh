#!/bin/bash
# Unsaved work in the real program: a hang-up keeps the changes in BOOK$.FIL (named on
# standard error), the next opening tells of it, a second program on the same file is
# turned away, and a wrong option is a usage error on standard error.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

start_book() {
    e2e_start "$@" -- bash -c 'echo $$ >.pid; exec "$0"' "$TELVARA"
    e2e_wait_row 13 "File Name or <ENTER>"
    e2e_type "book"
    e2e_send Enter
}

# A record added, then the terminal goes away (SIGHUP): the record is kept.
start_book
e2e_wait_row 2 "RECORDS: 0"
e2e_send F2
e2e_wait_row 22 "ADD"
e2e_type "John Smith"
e2e_send F10
e2e_wait_row 2 "RECORDS: 1"
e2e_send Escape
e2e_wait_row 22 "MAIN"
kill -HUP "$(cat "$E2E_DIR/.pid")"
e2e_expect_eq "$(e2e_wait_exit)" "129" "exit status after SIGHUP"
e2e_wait_for "unsaved changes kept in book\$.FIL"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/book.FIL")" "2" "the data file is as it was"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/book\$.FIL")" "$((4 + 261))" "the recovery file holds the record"
e2e_expect_eq "$(stat -c %a "$E2E_DIR/book\$.FIL")" "600" "mode of the recovery file"
e2e_expect_eq "$(dd if="$E2E_DIR/book\$.FIL" bs=1 skip=2 count=10 2>/dev/null)" "Smith,John" "the record kept"
e2e_tmux kill-session -t "$E2E_SESSION"

# The next opening tells of it; a second program on the same file is turned away.
start_book
e2e_wait_for "Unsaved changes of"
e2e_wait_for "were kept in book\$.FIL."
e2e_send Enter
e2e_wait_row 2 "RECORDS: 0"
first_session="$E2E_SESSION"
E2E_SESSION=second
start_book
e2e_wait_for "book.FIL is in use"
e2e_send Enter
e2e_wait_row 13 "File Name or <ENTER>"
e2e_send Escape
e2e_wait_for "You are leaving"
e2e_send Escape
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status of the second program"
e2e_tmux kill-session -t "$E2E_SESSION"
E2E_SESSION="$first_session"
rm -f "$E2E_DIR/.exit_status"  # the second program's
# Ctrl-C with nothing changed: nothing is written.
e2e_send C-c
e2e_expect_eq "$(e2e_wait_exit)" "130" "exit status after Ctrl-C"
[ ! -e "$E2E_DIR/book\$1.FIL" ] || e2e_fail "a recovery file was written without changes"
[ -e "$E2E_DIR/book\$.FIL" ] || e2e_fail "the recovery file was removed"
e2e_tmux kill-session -t "$E2E_SESSION"

# A record typed in the add form and not yet accepted, then a hang-up: it is kept too,
# and the next opening says so.
rm "$E2E_DIR/book\$.FIL"
start_book
e2e_wait_row 2 "RECORDS: 0"
e2e_send F2
e2e_wait_row 22 "ADD"
e2e_type "Ann Adams"
e2e_wait_for "Ann Adams"
kill -HUP "$(cat "$E2E_DIR/.pid")"
e2e_expect_eq "$(e2e_wait_exit)" "129" "exit status after SIGHUP in the form"
e2e_wait_for "unsaved changes kept in book\$.FIL, including the record being added"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/book.FIL")" "2" "the data file is as it was"
e2e_expect_eq "$(dd if="$E2E_DIR/book\$.FIL" bs=1 skip=2 count=10 2>/dev/null)" "Adams,Ann " "the record typed"
e2e_tmux kill-session -t "$E2E_SESSION"
start_book
e2e_wait_for "were kept in book\$.FIL,"
e2e_wait_for "including the record being added."
e2e_send Enter
e2e_wait_row 2 "RECORDS: 0"
e2e_send Escape
e2e_wait_for "You are leaving"
e2e_send Escape
e2e_wait_exit >/dev/null
e2e_tmux kill-session -t "$E2E_SESSION"

# A save cut between the records and the tag count: ADDRESS.FIL reads as valid without
# tags; the backup holds it whole, which the opening tells before the file is used.
e2e_make_demo A1000.FIL 1000
head -c $((2 + 261 * 1000)) "$E2E_DIR/A1000.FIL" >"$E2E_DIR/ADDRESS.FIL"
cp "$E2E_DIR/A1000.FIL" "$E2E_DIR/KWF\$\$\$.FIL"
tags=$(od -An -tu2 -j $((2 + 261 * 1000)) -N 2 --endian=little "$E2E_DIR/A1000.FIL" | tr -d ' ')
e2e_start
e2e_open_file
e2e_wait_for "The last save of ADDRESS.FIL did not finish."
e2e_wait_for "The backup KWF\$\$\$.FIL on C: holds 1000 records and $tags tags."
e2e_send Enter
e2e_wait_row 2 "RECORDS: 1000"
e2e_send Escape
e2e_wait_for "You are leaving"
e2e_send Escape
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status after the unfinished-save box"
cmp -s "$E2E_DIR/KWF\$\$\$.FIL" "$E2E_DIR/A1000.FIL" || e2e_fail "the backup was touched"
e2e_tmux kill-session -t "$E2E_SESSION"

# A wrong option: on standard error the option and where the usage is, nothing on
# standard output, status 2.
"$TELVARA" --bogus >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt"
e2e_expect_eq "$?" "2" "exit status of a wrong option"
e2e_expect_eq "$(wc -c <"$E2E_DIR/out.txt")" "0" "standard output of a wrong option"
e2e_expect_eq "$(cat "$E2E_DIR/err.txt")" "telvara: unknown option '--bogus'
Try 'telvara --help'." "standard error of a wrong option"
e2e_pass

#!/bin/bash
# Adding, modifying, tagging and deleting records through the built program, then
# leaving with a save and reading the data file back byte by byte.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# bytes FILE OFFSET COUNT: COUNT bytes of FILE from OFFSET, as text.
bytes() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null; }
# word FILE OFFSET: the 16-bit little-endian integer at OFFSET.
word() { od -An -tu2 -j "$2" -N 2 --endian=little "$1" | tr -d ' '; }
# record_field FILE N OFFSET WIDTH: a field of record N.
record_field() { bytes "$1" $((2 + 261 * ($2 - 1) + $3)) "$4"; }
pad() { printf "%-${2}s" "$1"; }
# data_file NAME: the host file that DOS knows as NAME (any letter case).
data_file() { find "$E2E_DIR" -maxdepth 1 -iname "$1" | head -n 1; }

leave_saving_tags() {
    e2e_expect_eq "$(e2e_leave y)" "0" "exit status"
}

# ---- A new file: two records added in one run, one modified, tags, deletion -------
e2e_start
e2e_open_file "book"
e2e_wait_row 2 "RECORDS: 0"

e2e_send F2
e2e_wait_row 22 "ADD"
e2e_type "John Smith"
e2e_send Enter Enter
e2e_type "Engineer"
e2e_send F6
# Each phone part moves on by itself when full; the kind is upper-cased.
e2e_type "4165551212h"
e2e_send F10
e2e_wait_row 2 "RECORDS: 1"
# The next form is blank; a wrong kind letter is refused and asked for again.
e2e_type "ann lee"
e2e_send F6
e2e_type "9055550000x"
e2e_wait_row 22 "O - OFFICE"
e2e_type "c"
e2e_send PgDn
e2e_type "met at the fair"
e2e_send Enter
e2e_wait_row 2 "RECORDS: 2"
e2e_send Escape
e2e_wait_row 22 "MAIN"
# Sorted: lee,ann before Smith,John; the card shows record 1, the tab line record 2.
e2e_wait_row 13 "lee,ann"
e2e_expect_row 19 "905)555-0000(C)"
e2e_expect_row 11 "Smith,John"

e2e_send F3
e2e_wait_row 22 "MODIFY"
e2e_send Enter Enter Enter
e2e_type "Beta Corp"
e2e_send F10
e2e_wait_row 22 "MAIN"
e2e_expect_row 15 "Beta Corp"
e2e_expect_row 13 "lee,ann"

# Tag record 1 and delete the tagged records.
e2e_send Enter
e2e_wait_row 20 "TAGGED"
e2e_send F4
e2e_wait_for "isplayed record"
e2e_expect_row 18 "<D>isplayed record"
e2e_expect_row 19 "<T>agged records"
e2e_expect_row 20 "or <Esc> to Exit"
e2e_type "t"
e2e_wait_row 2 "RECORDS: 1"
e2e_wait_row 13 "Smith,John"

# Esc in the dialog changes nothing.
e2e_send F4
e2e_wait_for "isplayed record"
e2e_send Escape
e2e_wait_gone "isplayed record"
e2e_expect_row 2 "RECORDS: 1"

# Every record tagged: the refusal.
e2e_send Enter
e2e_wait_row 20 "TAGGED"
e2e_send F4
e2e_wait_for "isplayed record"
e2e_type "T"
e2e_wait_for "All records are TAGGED"
e2e_expect_row 19 "Use DOS Erase utility"
e2e_send Space
e2e_wait_gone "All records are TAGGED"
e2e_wait_row 13 "Smith,John"
e2e_expect_row 2 "RECORDS: 1"

leave_saving_tags
book="$(data_file BOOK.FIL)"
[ -n "$book" ] || e2e_fail "BOOK.FIL was not written"
e2e_expect_eq "$(stat -c %s "$book")" "267" "size of BOOK.FIL"
e2e_expect_eq "$(word "$book" 0)" "1" "record count"
e2e_expect_eq "$(record_field "$book" 1 0 30)" "$(pad Smith,John 30)" "name"
e2e_expect_eq "$(record_field "$book" 1 39 39)" "$(pad Engineer 39)" "title"
e2e_expect_eq "$(record_field "$book" 1 177 11)" "4165551212H" "phone 1"
e2e_expect_eq "$(word "$book" 263)" "1" "tag count"
e2e_expect_eq "$(word "$book" 265)" "1" "tag entry"
e2e_tmux kill-session -t "$E2E_SESSION"

# ---- The demo file: delete the displayed record, modify one so that it moves ------
e2e_make_demo
third_before="$(record_field "$E2E_DIR/ADDRESS.FIL" 3 0 30)"
e2e_start
e2e_open_file
e2e_wait_for "File contains tagged records"
e2e_wait_gone "File contains tagged records"
e2e_expect_row 2 "RECORDS: 31"
e2e_send F4
e2e_wait_for "isplayed record"
e2e_type "d"
e2e_wait_row 2 "RECORDS: 30"
# Record 1 is now the former record 2, a company-only record; renaming the company
# moves it to the end of the file.
e2e_wait_row 15 "Acme Office Furniture"
e2e_send F3
e2e_wait_row 22 "MODIFY"
e2e_send Enter Enter Enter
e2e_type "Zzz Co"
e2e_send F10
e2e_wait_row 22 "MAIN"
leave_saving_tags
demo="$E2E_DIR/ADDRESS.FIL"
e2e_expect_eq "$(word "$demo" 0)" "30" "record count"
e2e_expect_eq "$(record_field "$demo" 30 78 21)" "Zzz Coffice Furniture" "moved company"
e2e_expect_eq "$(record_field "$demo" 1 0 30)" "$third_before" "record 1 (the former record 3)"
e2e_expect_eq "$(stat -c %s "$demo")" "$((4 + 261 * 30 + 2 * 5))" "size of ADDRESS.FIL"
backup="$E2E_DIR/KWF\$\$\$.FIL"
[ -e "$backup" ] && [ ! -s "$backup" ] || e2e_fail "the backup was not left empty"
e2e_pass

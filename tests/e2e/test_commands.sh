#!/bin/bash
# The commands beside the full-screen program: an import is refused while telvara
# has the data file open (the lock both take), and goes through once it has left;
# the record imported then shows in main mode and in the command's list. Cards typed
# at the terminal end with one Ctrl-D.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_make_demo
printf 'First Name,Last Name,Company,Business Phone\r\nAnn,Aardvark,Zoo Ltd,416-555-0199\r\n' > "$E2E_DIR/new.csv"
before="$(md5sum < "$E2E_DIR/ADDRESS.FIL")"

e2e_start
e2e_open_file
e2e_wait_row 2 "RECORDS: 31"
e2e_wait_gone "File contains tagged records"
status=0
(cd "$E2E_DIR" && "$TELVARA" import new.csv > import.out 2> import.err) || status=$?
e2e_expect_eq "$status" "2" "import while the file is open"
grep -q "is open in another telvara" "$E2E_DIR/import.err" || e2e_fail "no message: $(cat "$E2E_DIR/import.err")"
e2e_expect_eq "$(md5sum < "$E2E_DIR/ADDRESS.FIL")" "$before" "data file while open"
[ ! -e "$E2E_DIR/KWF\$\$\$.FIL" ] || e2e_fail "the refused import wrote a backup"
e2e_expect_eq "$(e2e_leave y)" "0" "exit status"
e2e_tmux kill-server

(cd "$E2E_DIR" && "$TELVARA" import new.csv > import.out 2> import.err) || e2e_fail "import: $(cat "$E2E_DIR/import.err")"
e2e_expect_eq "$(tail -1 "$E2E_DIR/import.out")" "1 imported, 0 changed to fit, 0 skipped" "report"
e2e_expect_eq "$(cd "$E2E_DIR" && "$TELVARA" list -p -F name,phone1 | head -1)" \
    "Aardvark,Ann	(416) 555-0199 O" "first record listed"

e2e_start
e2e_open_file
e2e_wait_row 2 "RECORDS: 32"
e2e_wait_gone "File contains tagged records"
e2e_wait_for "Aardvark,Ann"
e2e_expect_eq "$(e2e_leave y)" "0" "exit status"
e2e_tmux kill-server

# Cards typed at the terminal: one Ctrl-D ends the input and the import.
e2e_start -- "$TELVARA" import -f TYPED.FIL -
for line in BEGIN:VCARD VERSION:3.0 "N:Bee;Bea;;;" END:VCARD; do
    e2e_type "$line"
    e2e_send Enter
done
e2e_send C-d
e2e_expect_eq "$(e2e_wait_exit)" "0" "import from the terminal"
e2e_wait_for "1 imported, 0 changed to fit, 0 skipped"
e2e_expect_eq "$(cd "$E2E_DIR" && "$TELVARA" list -p -F name -f TYPED.FIL)" "Bee,Bea" "record typed in"
e2e_pass

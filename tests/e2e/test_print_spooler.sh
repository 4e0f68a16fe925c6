#!/bin/bash
# Printing through a spooler command (TELVARA_LPT1='|COMMAND'): one command per job
# gets the whole job on its input; a command that ends without reading it shows
# "Print failed. Check Printer.", R asks again, Esc gives up, and the program goes on.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# The spooler copies its input to a file of its own, one file per job; with the file
# "fail" present it ends at once without reading anything, with "slow" it takes its
# time before it reads.
cat >"$E2E_DIR/spool.sh" <<'SPOOL'
#!/bin/sh
[ -e fail ] && exit 0
[ -e slow ] && sleep 2
n=$(ls job.*.prn 2>/dev/null | wc -l)
cat >"job.$((n + 1)).prn"
SPOOL
chmod +x "$E2E_DIR/spool.sh"

e2e_make_demo
e2e_start "TELVARA_LPT1=|./spool.sh"
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_wait_row 13 "Abbott,Margaret Ann"

# ---- The tagged records as small labels: one job, one label each -----------------------------
e2e_send F7
e2e_wait_row 11 " Dsplayd"
e2e_send Down Enter
e2e_wait_row 16 " Card"
e2e_send Down Enter
e2e_wait_row 7 "15/16 x 3-1/2"
e2e_send Down Enter
e2e_wait_row 22 "MAIN"
[ -f "$E2E_DIR/job.1.prn" ] || e2e_fail "the spooler got no job"
[ ! -e "$E2E_DIR/job.2.prn" ] || e2e_fail "more than one command for one job"
job="$E2E_DIR/job.1.prn"
e2e_expect_eq "$(head -c 9 "$job" | od -An -tx1 | tr -d ' \n')" "1b501b43061b300f0a" "label job start"
e2e_expect_eq "$(tail -c 8 "$job" | od -An -tx1 | tr -d ' \n')" "1b501b43421b3212" "label job end"
tagged=$(grep -c '^\*|' "$E2E_SOURCE_DIR/tools/demo-records.txt")
e2e_expect_eq "$(tr -cd '\014' <"$job" | wc -c)" "$tagged" "labels printed"
grep -aqF " Margaret Ann Abbott" "$job" || e2e_fail "the first tagged label is missing"

# ---- A spooler that ends at once: the failure prompt, R, Esc ------------------------------
touch "$E2E_DIR/fail"
e2e_print_front_card
e2e_wait_for "Print failed. Check Printer."
e2e_expect_row 19 "<R>etry or <Esc>"
e2e_send r
# The command has gone for good in this job: the prompt comes back at once.
e2e_wait_for "Print failed. Check Printer."
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_wait_gone "Print failed"
e2e_expect_row 13 "Abbott,Margaret Ann"
[ ! -e "$E2E_DIR/job.2.prn" ] || e2e_fail "the failed command wrote a job"

# ---- The program goes on, and the next job prints again ------------------------------------------
# A slow spooler: the job waits for it to end, with "Now Printing....." on the screen.
e2e_send Down
e2e_wait_row 15 "Acme Office Furniture"
rm "$E2E_DIR/fail"
touch "$E2E_DIR/slow"
e2e_print_front_card
e2e_wait_row 17 "Now Printing....."
e2e_expect_row 22 "PRINT"
e2e_wait_row 22 "MAIN"
e2e_wait_gone "Now Printing"
e2e_expect_row 15 "Acme Office Furniture"
[ -f "$E2E_DIR/job.2.prn" ] || e2e_fail "the spooler got no second job"
grep -aqF "Company: Acme Office Furniture" "$E2E_DIR/job.2.prn" || e2e_fail "the second job is not the card shown"
e2e_tmux kill-session -t "$E2E_SESSION"

# ---- An empty book: the job stops after its start, and the spooler still gets it ---------
# The job is ended as any other (the command's input closed, the command waited for),
# not given up on as after Esc at the failure prompt.
e2e_start "TELVARA_LPT1=|./spool.sh"
e2e_open_file EMPTY
e2e_wait_row 2 "RECORDS: 0"
e2e_print_front_card
e2e_wait_row 22 "MAIN"
e2e_wait_gone "Now Printing"
[ -f "$E2E_DIR/job.3.prn" ] || e2e_fail "the spooler got no job for the empty book"
e2e_expect_eq "$(od -An -tx1 <"$E2E_DIR/job.3.prn" | tr -d ' \n')" "1b4d1b43421b3212" "the card job's start alone"
e2e_pass

#!/bin/bash
# The text-screen toolkit in a real terminal: the clock line on the start-up screen
# turning to the next minute while the program sleeps in its key wait, the line
# input editor's keys at the file prompt, and the main-mode help bar.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
command -v faketime >/dev/null 2>&1 || { echo "SKIP: faketime is not installed"; exit 77; }

cursor() { e2e_tmux display -p -t "$E2E_SESSION" '#{cursor_y} #{cursor_x} #{cursor_flag}'; }
# Waits until the cursor is at (0-based) row and column with the given visibility.
e2e_wait_cursor() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ "$(cursor)" != "$1" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "cursor is '$(cursor)', expected '$1'"
        sleep 0.05
    done
}
export LC_ALL=C.UTF-8
cells() { e2e_chars "$@"; }
# Waits until columns FROM to TO of ROW hold exactly TEXT.
e2e_wait_cells() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ "$(cells "$1" "$2" "$3")" != "$4" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "row $1 columns $2-$3 do not hold '$4'"
        sleep 0.05
    done
}

e2e_make_demo
e2e_start TZ=UTC -- faketime "1990-09-05 13:05:54" "$TELVARA"
e2e_wait_row 11 "Wed Sept 5,1990"
e2e_expect_eq "$(cells 11 20 37)" "Wed Sept 5,1990   " "date on the start-up screen"
e2e_expect_eq "$(cells 11 54 61)" " 1:05 PM" "time on the start-up screen"
pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "the telvara process was not found"
ticks_before=$(e2e_program_ticks "$pid")
# The minute turns while the prompt waits for a key; the line shows it within a
# second of the change (the wait allows more for a loaded machine).
e2e_wait_row 11 " 1:06 PM" 15
ticks_after=$(e2e_program_ticks "$pid")
# A spinning wait would burn a tick every 10 ms over these seconds.
[ $((ticks_after - ticks_before)) -le 30 ] ||
    e2e_fail "the key wait used $((ticks_after - ticks_before)) ticks of CPU while idle"

# The file prompt: row 15, columns 31 to 50, prompt mode.
e2e_type "abcdef"
e2e_wait_row 15 "abcdef"
e2e_send Home Delete End Left Insert
e2e_type "X"
e2e_wait_row 15 "bcdeXf"
e2e_send BSpace
e2e_wait_row 15 "bcde f"
# Up, Down, PgUp, PgDn and F10 do nothing in prompt mode; typing goes on in place.
e2e_send Insert Up Down PPage NPage F10
e2e_type "Y"
e2e_wait_cells 15 31 50 "bcdeYf              "
e2e_wait_cursor "14 35 1"
# Filling the field hides the cursor; Backspace shows it again on the last position.
e2e_send End
e2e_type "12345678901234"
e2e_wait_row 15 "bcdeYf12345678901234"
e2e_wait_cursor "14 49 0"
e2e_send BSpace
e2e_wait_cursor "14 49 1"

# Clear the field and open the demo file; F1 in main mode shows the help bar.
e2e_send Home
for _ in $(seq 20); do e2e_send Delete; done
e2e_wait_cells 15 31 50 "                    "
e2e_send Enter
e2e_wait_for "RECORDS: 31"
e2e_wait_gone "File contains tagged records"
e2e_wait_row 22 "MAIN"
e2e_wait_cells 1 51 58 " 1:06 PM"
e2e_expect_eq "$(cells 24 2 10)" " F1=HELP " "F1 label"
e2e_send F1
e2e_wait_row 25 "F2ADD F3MODIFY F4DELETE F5SEARCH F6PHONE F7PRINT F8FILES F9UNTAGALL F10SAVE"
e2e_expect_eq "$(cells 25 3 79)" "F2ADD F3MODIFY F4DELETE F5SEARCH F6PHONE F7PRINT F8FILES F9UNTAGALL F10SAVE  " "help bar"
e2e_pass

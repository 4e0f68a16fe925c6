#!/bin/bash
# The terminal backend under a real terminal: code page 437 frames in UTF-8 and as
# ASCII look-alikes in other locales, the notice on a terminal too small and the full
# redraw when it is large again, the screen at the top left of a larger terminal, and
# the terminal restored (modes and exit status) when a signal ends the program.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

# Columns FROM to TO of ROW counted in characters, not bytes.
cells() {
    local line
    line=$(e2e_row "$1")
    line="$line$(printf '%100s' '')"
    printf '%s' "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}
resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }
# Runs telvara and, after it, records the terminal's modes for the checks below.
start_with_modes() {
    e2e_start "$@" -- bash -c '"$0"; status=$?; stty -a >stty.txt; exit $status' "$TELVARA"
}
# The pid of the telvara process among the pane's descendants.
program_pid() {
    local pids child next
    pids=$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
    while [ -n "$pids" ]; do
        next=""
        for child in $pids; do
            [ "$(cat "/proc/$child/comm" 2>/dev/null)" = "telvara" ] && { echo "$child"; return; }
            next="$next $(pgrep -P "$child")"
        done
        pids=$(echo $next)
    done
}
expect_modes_restored() {
    local modes
    modes=$(tr '\n' ' ' <"$E2E_DIR/stty.txt")
    for flag in " icanon " " echo " " icrnl "; do
        [[ "$modes" == *"$flag"* ]] || e2e_fail "terminal mode$flag not restored: $modes"
    done
    e2e_expect_eq "$(e2e_tmux display -p -t "$E2E_SESSION" '#{alternate_on}')" "0" "alternate screen after the end"
}

# UTF-8: the frame of the file prompt box in double-line box characters.
start_with_modes
e2e_wait_for "File Name or <ENTER>"
e2e_expect_eq "$(cells 12 21 24)" "╔═══" "frame corner and line"
e2e_expect_eq "$(cells 13 21 21)" "║" "frame side"

# Too small: a one-line notice; large enough again: everything is back.
resize 60 20
e2e_wait_for "at least 80 x 25"
e2e_type "abc"
resize 80 25
e2e_wait_for "File Name or <ENTER>"
e2e_wait_gone "at least 80 x 25"
e2e_expect_eq "$(cells 12 21 24)" "╔═══" "frame after the resize"
e2e_wait_row 15 "abc"

# Larger: the 80 x 25 screen at the top left, blank beyond it.
resize 100 30
e2e_wait_for "File Name or <ENTER>"
e2e_expect_eq "$(cells 12 21 24)" "╔═══" "frame on a larger terminal"
e2e_expect_eq "$(cells 12 81 100)" "$(printf '%20s' '')" "columns beyond the screen"
e2e_expect_eq "$(e2e_row 27)" "" "rows beyond the screen"
resize 80 25

# SIGTERM ends with 128 + 15 and the terminal restored.
pid=$(program_pid)
[ -n "$pid" ] || e2e_fail "the telvara process was not found"
kill -TERM "$pid"
e2e_expect_eq "$(e2e_wait_exit)" "143" "exit status after SIGTERM"
expect_modes_restored
e2e_tmux kill-session -t "$E2E_SESSION"

# Ctrl-C is SIGINT: 128 + 2, terminal restored.
start_with_modes
e2e_wait_for "File Name or <ENTER>"
e2e_send C-c
e2e_expect_eq "$(e2e_wait_exit)" "130" "exit status after Ctrl-C"
expect_modes_restored
e2e_tmux kill-session -t "$E2E_SESSION"

# Alt with a letter arrives as Esc and the letter: the four Alt keys of the hidden
# sequence in main mode open its box (frame at row 12, column 21).
e2e_make_demo
e2e_start
e2e_wait_for "File Name or <ENTER>"
e2e_send Enter
e2e_wait_for "RECORDS: 31"
e2e_send M-s M-m M-l M-a
e2e_wait_row 13 " 3 20 "   # the box's first numbers: the version
e2e_expect_eq "$(cells 12 21 22)" "╔═" "box of the hidden sequence"
e2e_tmux kill-session -t "$E2E_SESSION"

# Another locale: plain ASCII look-alikes for the frame.
e2e_start LANG=C LC_ALL=C
e2e_wait_for "File Name or <ENTER>"
e2e_expect_eq "$(cells 12 21 24)" "+===" "ASCII frame corner and line"
e2e_expect_eq "$(cells 13 21 21)" "|" "ASCII frame side"
e2e_pass

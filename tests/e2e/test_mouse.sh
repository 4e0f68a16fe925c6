#!/bin/bash
# The mouse and a larger terminal: the terminal is asked for button reports while the
# program runs (and not with TELVARA_MOUSE=0), reports typed into the pane are clicks
# and the wheel, a larger terminal shows the screen in its middle, and a resize moves
# it there at once, with clicks taken at the new place.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }
# The pane's mouse modes: "standard sgr", 1 for each the program has switched on.
mouse_modes() { e2e_tmux display -p -t "$E2E_SESSION" '#{mouse_standard_flag} #{mouse_sgr_flag}'; }
# click ROW COL [BUTTON]: a press and a release at a terminal cell, typed as the bytes
# of SGR reports (ESC [ < button ; column ; row M, then m).
click() {
    local button=${3:-0}
    e2e_tmux send-keys -t "$E2E_SESSION" -l $'\e'"[<$button;$2;$1M"$'\e'"[<$button;$2;$1m"
}
# Main mode of the demo file, past the notice of its tagged records.
open_demo() {
    e2e_wait_for "File Name or <ENTER>"
    e2e_send Enter
    e2e_wait_for "MAIN"
    e2e_wait_gone "File contains tagged records"
}
# wait_chars ROW COL TEXT: until TEXT stands on ROW from column COL.
wait_chars() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(e2e_chars "$1" "$2" $(($2 + ${#3} - 1)))" = "$3" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "timed out waiting for '$3' at row $1, column $2"
        sleep 0.05
    done
}

e2e_make_demo

# 80 x 25: a card of the stack, the wheel, the F1 label, the leaving dialog's keys.
e2e_start
open_demo
e2e_expect_eq "$(mouse_modes)" "1 1" "mouse modes while running"
e2e_expect_row 13 "Abbott,Margaret Ann"
click 7 30                      # the third card behind the front one
e2e_wait_row 15 "Bluewater Marina Ltd."
click 20 40 65                  # the wheel, one notch down
e2e_wait_row 13 "Chen,Wei"
click 20 40 64
e2e_wait_row 15 "Bluewater Marina Ltd."
click 24 5                      # " F1=HELP"
e2e_wait_row 25 "F2ADD F3MODIFY"
# A report cut short and a malformed one are no keys: no leaving dialog, nothing typed.
e2e_tmux send-keys -t "$E2E_SESSION" -l $'\e'"[<0;12"
sleep 0.2
e2e_tmux send-keys -t "$E2E_SESSION" -l $'\e'"[<0;1;2;3M"
e2e_expect_row 25 "F2ADD F3MODIFY"
click 3 40 2                    # the right button: nothing
e2e_send Escape                 # hides the help bar
e2e_wait_gone "F2ADD"
e2e_send Escape
e2e_wait_for "You are leaving"
click 21 35                     # "<ENTER> Return"
e2e_wait_gone "You are leaving"
e2e_send Escape
e2e_wait_for "You are leaving"
click 20 34                     # "<Esc> Exit"
e2e_wait_for "Save Tagged Records"
e2e_type "y"
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status"
e2e_expect_eq "$(mouse_modes)" "0 0" "mouse modes after the end"
e2e_tmux kill-session -t "$E2E_SESSION"

# A signal ends the program with the mouse back to the terminal.
e2e_start
e2e_wait_for "File Name or <ENTER>"
e2e_expect_eq "$(mouse_modes)" "1 1" "mouse modes at the file prompt"
e2e_send C-c
e2e_expect_eq "$(e2e_wait_exit)" "130" "exit status after Ctrl-C"
e2e_expect_eq "$(mouse_modes)" "0 0" "mouse modes after Ctrl-C"
e2e_tmux kill-session -t "$E2E_SESSION"

# TELVARA_MOUSE=0 leaves the mouse to the terminal.
e2e_start TELVARA_MOUSE=0
e2e_wait_for "File Name or <ENTER>"
e2e_expect_eq "$(mouse_modes)" "0 0" "mouse modes with TELVARA_MOUSE=0"
e2e_send Escape
e2e_wait_for "You are leaving"
e2e_send Escape
e2e_wait_exit >/dev/null
e2e_tmux kill-session -t "$E2E_SESSION"

# 100 x 31: the screen 10 columns in and 3 rows down, blank in the terminal's own
# colours around it; a click at the same offset.
e2e_start
e2e_wait_for "File Name or <ENTER>"
resize 100 31
e2e_wait_row 5 "$(printf '%43s' '')TELVARA"
for row in 1 2 3 29 30 31; do e2e_expect_eq "$(e2e_row $row)" "" "row $row outside the screen"; done
# The first row of the screen is grey; the ten cells before it carry no colour.
line=$(e2e_tmux capture-pane -p -e -t "$E2E_SESSION" | sed -n 4p)
[[ "$line" == "          "$'\e'* ]] || e2e_fail "row 4 does not start with ten plain blanks: $(printf '%q' "$line")"
open_demo
wait_chars 16 30 "Abbott,Margaret Ann"     # the name at screen row 13, column 20
click 14 40                     # the nearest card behind: screen row 11, column 30
wait_chars 18 33 "Acme Office Furniture"   # the company at screen row 15, column 23
# Made smaller: at once at the new middle, 5 columns in and 1 row down.
resize 90 27
wait_chars 16 28 "Acme Office Furniture"
click 8 35                      # screen row 7, column 30: the third card behind
wait_chars 14 25 "Chen,Wei"
resize 80 25
wait_chars 13 20 "Chen,Wei"
e2e_expect_eq "$(e2e_leave y)" "0" "exit status"

e2e_pass

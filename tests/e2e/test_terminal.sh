#!/bin/bash
# The terminal backend under a real terminal: code page 437 frames in UTF-8 and as
# ASCII look-alikes in other locales, the notice on a terminal too small and the full
# redraw when it is large again, the screen in the middle of a larger terminal, and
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

# Too small: a one-line notice, and keys typed meanwhile are refused with a bell, not
# acted on unseen; large enough again: everything is back, "ab" typed before stays.
e2e_type "ab"
e2e_wait_row 15 "ab"
e2e_expect_eq "$(e2e_tmux display -p -t "$E2E_SESSION" '#{window_bell_flag}')" "0" "bell before"
resize 60 20
e2e_wait_for "at least 80 x 25"
e2e_type "cd"
e2e_send Enter
deadline=$((SECONDS + 5))
until [ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{window_bell_flag}')" = "1" ]; do
    [ $SECONDS -ge $deadline ] && e2e_fail "no bell for a key typed while too small"
    sleep 0.05
done
# At 40 columns the notice is wrapped to the width, not cut.
resize 40 20
e2e_wait_for "25 characters."
e2e_expect_eq "$(e2e_row 1)" "Please make the terminal at least 80 x" "notice at 40 columns, first row"
e2e_expect_eq "$(e2e_row 2)" "25 characters." "notice at 40 columns, second row"
resize 80 25
e2e_wait_for "File Name or <ENTER>"
e2e_wait_gone "at least 80 x"
e2e_expect_eq "$(cells 12 21 24)" "╔═══" "frame after the resize"
e2e_expect_eq "$(cells 15 31 50)" "ab$(printf '%18s' '')" "prompt field after the resize"
e2e_send BSpace BSpace
e2e_wait_gone "ab"

# Larger: the 80 x 25 screen in the middle (2 rows down, 10 columns in), blank around.
resize 100 30
deadline=$((SECONDS + E2E_TIMEOUT))
until [ "$(cells 14 31 34)" = "╔═══" ]; do
    [ $SECONDS -ge $deadline ] && e2e_fail "the frame is not in the middle of a larger terminal"
    sleep 0.05
done
e2e_expect_eq "$(cells 14 1 10)" "$(printf '%10s' '')" "columns before the screen"
e2e_expect_eq "$(cells 14 91 100)" "$(printf '%10s' '')" "columns beyond the screen"
e2e_expect_eq "$(e2e_row 1)" "" "rows above the screen"
e2e_expect_eq "$(e2e_row 28)" "" "rows below the screen"
resize 80 25
e2e_wait_row 12 "╔═══"

# SIGTERM ends with 128 + 15 and the terminal restored.
pid=$(program_pid)
[ -n "$pid" ] || e2e_fail "the telvara process was not found"
kill -TERM "$pid"
e2e_expect_eq "$(e2e_wait_exit)" "143" "exit status after SIGTERM"
expect_modes_restored
e2e_tmux kill-session -t "$E2E_SESSION"

# A crash (SIGSEGV) gives the terminal its own cursor style back too: the bytes the
# program sent, recorded by script(1), end with the entry's Se after the last Ss.
e2e_start -- script -q -e -c "$TELVARA" typescript.txt
e2e_wait_for "File Name or <ENTER>"
pid=$(program_pid)
[ -n "$pid" ] || e2e_fail "the telvara process was not found"
kill -SEGV "$pid"
e2e_wait_exit >/dev/null
style_reset=$(infocmp -x -1 tmux-256color | sed -n 's/^\tSe=\\E\(.*\),$/\1/p')
[ -n "$style_reset" ] || e2e_fail "no Se in the pane's terminal entry"
tail_bytes=$(python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); i=d.rfind(b" q"); print(d[d.rfind(b"\x1b",0,i):i+2].decode("latin-1"))' \
    "$E2E_DIR/typescript.txt")
e2e_expect_eq "$tail_bytes" "$(printf '\033')$style_reset" "the last cursor style sent before the end"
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

e2e_start
e2e_wait_for "File Name or <ENTER>"
e2e_send Enter
e2e_wait_for "RECORDS: 31"
e2e_wait_gone "File contains tagged records"
cp "$E2E_DIR/ADDRESS.FIL" "$E2E_DIR/before.bin"

# F4, D, F10 typed while the terminal is too small delete and save nothing.
resize 60 20
e2e_wait_for "at least 80 x 25"
e2e_send F4 d F10
sleep_until_bell=$((SECONDS + 5))
until [ "$(e2e_tmux display -p -t "$E2E_SESSION" '#{window_bell_flag}')" = "1" ]; do
    [ $SECONDS -ge $sleep_until_bell ] && e2e_fail "no bell for F4 typed while too small"
    sleep 0.05
done
resize 80 25
e2e_wait_for "RECORDS: 31"
e2e_wait_row 22 "MAIN"
cmp -s "$E2E_DIR/ADDRESS.FIL" "$E2E_DIR/before.bin" || e2e_fail "the data file changed while the screen was hidden"

# Home and End in every form terminals send them, whatever TERM says: tmux sends
# ESC [ 1 ~ and ESC [ 4 ~ also under TERM=xterm-256color, whose database lists only
# ESC O H and ESC O F; xterm outside keypad mode sends ESC [ H and ESC [ F, rxvt
# ESC [ 7 ~ and ESC [ 8 ~. A sequence no key of the programs has (End with Ctrl) is
# dropped whole: no leaving dialog for its Esc.
e2e_tmux kill-session -t "$E2E_SESSION"
e2e_start TERM=xterm-256color
e2e_wait_for "File Name or <ENTER>"
e2e_send Enter
e2e_wait_for "RECORDS: 31"
e2e_wait_gone "File contains tagged records"
e2e_send End
e2e_wait_row 13 "Zimmerman,Ruth"
e2e_send Home
e2e_wait_row 13 "Abbott,Margaret Ann"
for end_home in "1b 5b 46:1b 5b 48" "1b 5b 38 7e:1b 5b 37 7e" "1b 4f 46:1b 4f 48"; do
    e2e_tmux send-keys -t "$E2E_SESSION" -H ${end_home%:*}
    e2e_wait_row 13 "Zimmerman,Ruth"
    e2e_tmux send-keys -t "$E2E_SESSION" -H ${end_home#*:}
    e2e_wait_row 13 "Abbott,Margaret Ann"
done
e2e_tmux send-keys -t "$E2E_SESSION" -H 1b 5b 31 3b 35 46
e2e_send Down
e2e_wait_row 15 "Company: Acme Office Furniture"
e2e_expect_eq "$(e2e_screen | grep -c 'You are leaving')" "0" "leaving dialog after an unknown sequence"
e2e_tmux kill-session -t "$E2E_SESSION"

# Under TERM=linux tmux still sends its own function keys (ESC O P ..., ESC [ 1 5 ~),
# which the console's entry does not list: they work all the same.
e2e_start TERM=linux
e2e_wait_for "File Name or <ENTER>"
e2e_send Enter
e2e_wait_for "RECORDS: 31"
e2e_wait_gone "File contains tagged records"
e2e_send F2
e2e_wait_row 22 "ADD"
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_send F5
e2e_wait_row 22 "SEARCH"
e2e_tmux kill-session -t "$E2E_SESSION"

# A pasted record arrives whole, however long: every field of the form, to the note.
e2e_start
e2e_wait_for "File Name or <ENTER>"
e2e_type "paste"
e2e_send Enter
e2e_wait_row 2 "RECORDS: 0"
e2e_send F2
e2e_wait_row 22 "ADD"
e2e_type "$(printf 'Ada Lovelace\rMATH\rCountess of Lovelace\rAnalytical Engines Ltd\r12 St James Square\r4\rLondon\rON\rM5V2T6\r4165551212O4165551213H4165551214F4165551215Cpasted in one go, every field to the end\r')"
e2e_wait_row 2 "RECORDS: 1"
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_wait_for "every field to the end"
e2e_wait_for "Analytical Engines Ltd"
e2e_tmux kill-session -t "$E2E_SESSION"

# A terminal that cannot address the cursor is refused at start.
e2e_start TERM=dumb
e2e_expect_eq "$(e2e_wait_exit)" "1" "exit status under TERM=dumb"
e2e_wait_for "cannot move the cursor"
e2e_tmux kill-session -t "$E2E_SESSION"

# Another locale: plain ASCII look-alikes for the frame.
e2e_start LANG=C LC_ALL=C
e2e_wait_for "File Name or <ENTER>"
e2e_expect_eq "$(cells 12 21 24)" "+===" "ASCII frame corner and line"
e2e_expect_eq "$(cells 13 21 21)" "|" "ASCII frame side"
e2e_pass

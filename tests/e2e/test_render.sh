#!/bin/bash
# The terminal backend's drawing: screens built up key by key from changed cells look
# exactly (characters and colours) like the same screen drawn whole after a resize;
# Ctrl-Z leaves the shell in its own colours and fg brings the whole screen back.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# The pane with its colours, once it has stayed the same for three polls.
settled() {
    local before now same=0
    before=$(e2e_tmux capture-pane -e -p -t "$E2E_SESSION")
    for _ in $(seq 200); do
        sleep 0.05
        now=$(e2e_tmux capture-pane -e -p -t "$E2E_SESSION")
        if [ "$now" = "$before" ]; then
            same=$((same + 1))
            [ $same -ge 3 ] && break
        else
            same=0
        fi
        before=$now
    done
    printf '%s\n' "$now"
}
resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }
# Draws the screen whole (the notice of a terminal too small, then the full size) and
# expects it to equal what the changes had built. A clock turning its minute between
# the two pictures only differs on row 1; the comparison is then made once more.
expect_same_as_full_redraw() {
    local built full attempt
    for attempt in 1 2; do
        built=$(settled)
        resize 60 20
        e2e_wait_for "at least 80 x 25"
        resize 80 25
        e2e_wait_gone "at least 80 x 25"
        full=$(settled)
        [ "$built" = "$full" ] && return
        [ "$(sed 1d <<<"$built")" = "$(sed 1d <<<"$full")" ] || break
    done
    diff <(printf '%s\n' "$built") <(printf '%s\n' "$full") | cat -v | head -20
    e2e_fail "$1: the screen built from changes differs from the full redraw"
}
# Until main mode waits for keys with its clock on row 1.
wait_clock() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until e2e_row 1 | grep -qE '[0-9]:[0-9][0-9] [AP]M'; do
        [ $SECONDS -ge $deadline ] && e2e_fail "timed out waiting for the clock"
        sleep 0.05
    done
}

e2e_make_demo
e2e_start -- bash --norc --noprofile -i
e2e_type "$(printf '%q' "$TELVARA")"
e2e_send Enter
e2e_wait_for "File Name or <ENTER>"
e2e_send Enter
e2e_wait_for "RECORDS: 31"
wait_clock

# Card after card, to the end and back: runs, colours and blinking marks as changes.
e2e_send Down Down Down PgDn Down
e2e_wait_row 3 "MacDonald,Fiona"
expect_same_as_full_redraw "paging down"
e2e_send End Up Up Home Down
expect_same_as_full_redraw "end, home and back"
# The hidden sequence's box over the cards and its removal.
e2e_send M-s M-m M-l M-a
e2e_wait_row 13 " 3 20 "
expect_same_as_full_redraw "box over the cards"
e2e_send Escape Down
e2e_wait_gone " 3 20 "
expect_same_as_full_redraw "box removed"

# Ctrl-Z: the shell's prompt in the terminal's own colours; fg: the screen as it was
# (but for the clock, whose minute may have moved on meanwhile).
without_clock() { sed -E 's/[ 0-9][0-9]:[0-9][0-9] [AP]M/hh:mm xM/'; }
shown=$(settled | without_clock)
e2e_send C-z
e2e_wait_for "Stopped"
e2e_expect_eq "$(e2e_tmux display -p -t "$E2E_SESSION" '#{mouse_standard_flag}#{mouse_sgr_flag}')" "00" \
    "the mouse is the terminal's while stopped"
e2e_type "echo after-stop"
e2e_send Enter
e2e_wait_for "after-stop"
line=$(e2e_tmux capture-pane -e -p -t "$E2E_SESSION" | grep -F "after-stop" | tail -1)
[[ "$line" == *$'\e['* ]] && e2e_fail "shell text after the stop is coloured: $(printf '%s' "$line" | cat -v)"
e2e_type "fg"
e2e_send Enter
e2e_wait_for "RECORDS: 31"
e2e_expect_eq "$(settled | without_clock)" "$shown" "screen after fg"
e2e_expect_eq "$(e2e_tmux display -p -t "$E2E_SESSION" '#{mouse_standard_flag}#{mouse_sgr_flag}')" "11" \
    "mouse reports again after fg"
e2e_send Down
expect_same_as_full_redraw "first key after fg"
e2e_pass

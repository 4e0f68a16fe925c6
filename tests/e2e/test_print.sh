#!/bin/bash
# Printing to a file named by TELVARA_LPT1: F7 shows PRINT MODE and the option bars;
# a card, a mailing label and an envelope with a newly typed return address file are
# appended to the file, byte for byte as the printer takes them. Without any printer
# the job ends at the failure prompt.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

OUT="$E2E_DIR/printer.out"
e2e_make_demo
e2e_start "TELVARA_LPT1=$OUT"
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_wait_row 13 "Abbott,Margaret Ann"

# ---- A card of the record on display ---------------------------------------------------
e2e_send F7
e2e_wait_row 22 "PRINT"
e2e_wait_row 11 " Dsplayd"
e2e_expect_row 12 " Tagged"
e2e_expect_row 13 " All"
e2e_send Enter
e2e_wait_row 16 " Card"
e2e_expect_row 18 " Envlope"
e2e_send Enter
e2e_wait_row 22 "MAIN"
e2e_expect_row 13 "Abbott,Margaret Ann"
[ -s "$OUT" ] || e2e_fail "nothing printed"
e2e_expect_eq "$(stat -c %a "$OUT")" "600" "mode of the printer file"
date_text="$(printf '%2d/%2d/%d' "$(date +%-m)" "$(date +%-d)" "$(date +%Y)")"
printf '\033M\033C\102\0332\022\033M\033CB\r\n\n  ADDRESS.FIL           1 Records%15s%s%25sNotes:\r\n' \
    "" "$date_text" "" >"$E2E_DIR/card.head"
head -c "$(stat -c %s "$E2E_DIR/card.head")" "$OUT" | cmp -s - "$E2E_DIR/card.head" ||
    e2e_fail "the card job does not start with the set-up and the heading"
grep -aqF "  Name: Abbott,Margaret Ann" "$OUT" || e2e_fail "the card lacks the name line"
e2e_expect_eq "$(tail -c 3 "$OUT" | od -An -tx1 | tr -d ' \n')" "0c1b50" "end of the card job"
card_size=$(stat -c %s "$OUT")
# The set-up and the heading, ten card lines of 71 characters and CR LF, FF ESC "P".
e2e_expect_eq "$card_size" "$(($(stat -c %s "$E2E_DIR/card.head") + 10 * 73 + 3))" "size of the card job"

# ---- A mailing label: appended to the same file ------------------------------------------
e2e_send F7
e2e_wait_row 11 " Dsplayd"
e2e_send Enter
e2e_wait_row 16 " Card"
e2e_send Down Enter
e2e_wait_row 7 "15/16 x 3-1/2"
e2e_expect_row 6 " 1-7/16 x 4"
e2e_expect_row 8 " Folder Label"
e2e_send Enter
e2e_wait_row 22 "MAIN"
printf '\033M\033C\011\0332\022\n %-30s\r\n  14 Willow Crescent\r\n  Guelph, ON \r\n  N1H6K2 \r\n\014\033P\033C\102\0332\022' \
    "Margaret Ann Abbott" >"$E2E_DIR/label.expected"
label_size=$(stat -c %s "$E2E_DIR/label.expected")
e2e_expect_eq "$(stat -c %s "$OUT")" "$((card_size + label_size))" "size after the label"
tail -c "$label_size" "$OUT" | cmp -s - "$E2E_DIR/label.expected" || e2e_fail "the label job differs"

# ---- An envelope with a new return address file --------------------------------------------
e2e_print_envelope y
lines=("Jo Sender" "9 Home Road" "Kingston ON" "K7L 3N6")
for n in 1 2 3 4; do
    e2e_wait_for "Return Address, Line $n"
    e2e_type "${lines[$((n - 1))]}"
    e2e_send Enter
done
e2e_wait_row 22 "MAIN"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/RETADDR.ENV")" "160" "size of the return address file"
printf '%-40s%-40s%-40s%-40s' "${lines[@]}" | cmp -s - "$E2E_DIR/RETADDR.ENV" || e2e_fail "RETADDR.ENV differs"
{
    printf '\r\n'
    for l in "${lines[@]}"; do printf ' %-40s\r\n' "$l"; done
    printf '\033M\033C\006\0332\022\n\n\n\n\n\n\n'
    printf '%45s%-30s\r\n%46s14 Willow Crescent\r\n%46sGuelph, ON \r\n%46sN1H6K2 \r\n\014' "" "Margaret Ann Abbott" "" "" ""
    printf '\033P\033C\102\0332\022'
} >"$E2E_DIR/envelope.expected"
envelope_size=$(stat -c %s "$E2E_DIR/envelope.expected")
tail -c "$envelope_size" "$OUT" | cmp -s - "$E2E_DIR/envelope.expected" || e2e_fail "the envelope job differs"

# The second envelope finds the file and asks nothing more.
e2e_print_envelope Y
e2e_wait_row 22 "MAIN"
tail -c "$envelope_size" "$OUT" | cmp -s - "$E2E_DIR/envelope.expected" || e2e_fail "the second envelope differs"

# ---- The folder label's bars with their titles, and Esc leaving nothing behind ------------
size_before=$(stat -c %s "$OUT")
e2e_send F7
e2e_wait_row 11 " Dsplayd"
e2e_send Enter
e2e_wait_row 16 " Card"
e2e_send Down Enter
e2e_wait_row 7 "15/16 x 3-1/2"
e2e_send Up Enter
e2e_wait_row 4 "  Folder Label"
e2e_expect_row 6 " Company only"
e2e_expect_row 7 " Name only"
e2e_expect_row 8 " Company+Name"
e2e_send Up Enter
e2e_wait_row 5 "  Company+Name"
e2e_expect_row 7 "Company first"
e2e_expect_row 8 " Name first"
e2e_send Escape
e2e_wait_row 22 "MAIN"
for text in "Folder Label" "Company+Name" "Company first" "Name first" "Dsplayd" "Envlope"; do
    e2e_screen | grep -qF "$text" && e2e_fail "'$text' is still on the screen"
done
e2e_expect_eq "$(stat -c %s "$OUT")" "$size_before" "size after Esc in the menu"
e2e_tmux kill-server

# ---- No printer at all: the variable empty and neither default device there ------------
if [ -e /dev/usb/lp0 ] || [ -e /dev/lp0 ]; then
    echo "note: a printer device exists here; the no-printer case is not tried"
    e2e_pass
fi
e2e_start "TELVARA_LPT1="
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_print_front_card
e2e_wait_for "Print failed. Check Printer."
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_wait_gone "Print failed"
e2e_pass

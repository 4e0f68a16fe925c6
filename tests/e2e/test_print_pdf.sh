#!/bin/bash
# Print jobs from the print menu through telvara-escp2pdf: TELVARA_LPT1 pipes each
# job into the filter, and the PDF it leaves has a page per printer form with the
# text in place: all records as cards, the tagged ones as labels, and an envelope
# with a return address file.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
FILTER="$E2E_BUILD/telvara-escp2pdf"
[ -x "$FILTER" ] || e2e_fail "$FILTER is not built"
if ! command -v pdfinfo >/dev/null 2>&1 || ! command -v pdftotext >/dev/null 2>&1; then
    [ -n "${CI:-}" ] && e2e_fail "poppler-utils is missing (it is installed by scripts/test)"
    echo "SKIP: poppler-utils is not installed"
    exit 77
fi

PDF="$E2E_DIR/job.pdf"
# Each job writes job.pdf anew; it is taken aside when the menu is back.
job_done() {
    e2e_wait_row 22 "MAIN"
    [ -s "$PDF" ] || e2e_fail "the filter wrote no PDF"
    mv "$PDF" "$E2E_DIR/$1.pdf"
}
pages() { pdfinfo "$E2E_DIR/$1.pdf" | awk '/^Pages:/ { print $2 }'; }
page_size() { pdfinfo -f "$2" -l "$2" "$E2E_DIR/$1.pdf" | sed -n 's/^Page *[0-9]* size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'; }
text_has() {
    pdftotext -layout "$E2E_DIR/$1.pdf" - | grep -qF -- "$2" || e2e_fail "$1.pdf lacks '$2'"
}

e2e_make_demo
printf '%-40s%-40s%-40s%-40s' "Jo Sender" "9 Home Road" "Kingston ON" "K7L 3N6" >"$E2E_DIR/RETADDR.ENV"
e2e_start "TELVARA_LPT1=|$FILTER -o $PDF"
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_wait_row 13 "Abbott,Margaret Ann"

# ---- All 31 records as cards: six to a letter page ---------------------------------
e2e_send F7
e2e_wait_row 11 " Dsplayd"
e2e_send Down Down Enter
e2e_wait_row 16 " Card"
e2e_send Enter
job_done cards
e2e_expect_eq "$(pages cards)" "6" "card pages"
e2e_expect_eq "$(page_size cards 1)" "612 x 792" "card page size"
e2e_expect_eq "$(page_size cards 6)" "612 x 792" "last card page size"
text_has cards "ADDRESS.FIL          31 Records"
text_has cards "Name: Abbott,Margaret Ann"
text_has cards "Company: Laurentide Paper Goods"
text_has cards "Phone #1: 1(519)555-0114(H)"
text_has cards "Name: Côté,Hélène"
# The frame is drawn, not written: no box character comes back as text.
pdftotext "$E2E_DIR/cards.pdf" - | grep -q '[═║╔]' && e2e_fail "frame characters came out as text"

# ---- The tagged records as 1-7/16 x 4 labels: a page per label ------------------------
e2e_send F7
e2e_wait_row 11 " Dsplayd"
e2e_send Down Enter
e2e_wait_row 16 " Card"
e2e_send Down Enter
e2e_wait_row 6 " 1-7/16 x 4"
e2e_send Enter
job_done labels
tagged=$(grep -c '^\*' "$E2E_SOURCE_DIR/tools/demo-records.txt")
e2e_expect_eq "$(pages labels)" "$tagged" "label pages"
e2e_expect_eq "$(page_size labels 1)" "288 x 108" "label size"
# A name without a company stands one column left of the address below it.
label_text=$(pdftotext -f 1 -l 1 -layout "$E2E_DIR/labels.pdf" - | sed 's/ *$//')
e2e_expect_eq "$(echo "$label_text" | sed -n 1p)" "Margaret Ann Abbott" "first line of the first label"
e2e_expect_eq "$(echo "$label_text" | sed -n 2p)" " 14 Willow Crescent" "second line of the first label"
text_has labels "ATTENTION: Wei Chen"

# ---- An envelope with the return address file -------------------------------------------
e2e_print_envelope y
job_done envelope
e2e_expect_eq "$(pages envelope)" "1" "envelope pages"
text_has envelope "Jo Sender"
text_has envelope "14 Willow Crescent"
# The return address on the second line, the addressee twelve lines down, 46 columns in.
bbox=$(pdftotext -bbox "$E2E_DIR/envelope.pdf" -)
y_of() { echo "$bbox" | grep -F ">$1<" | head -1 | sed 's/.*yMin="\([0-9.]*\)".*/\1/'; }
x_of() { echo "$bbox" | grep -F ">$1<" | head -1 | sed 's/.*xMin="\([0-9.]*\)".*/\1/'; }
e2e_expect_eq "$(awk -v a="$(y_of Willow)" -v b="$(y_of Jo)" 'BEGIN { printf "%.0f", (a - b) / 12 }')" "12" \
    "lines between the return address and the addressee"
e2e_expect_eq "$(awk -v x="$(x_of 14)" 'BEGIN { printf "%.0f", (x - 18) / 6 }')" "46" "addressee column"
e2e_pass

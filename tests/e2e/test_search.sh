#!/bin/bash
# Search mode in the built program: searching by company, by phone digits and by a
# group chosen from the pick list, moving through the results, tagging there, F5 and
# Esc back to the same results, and the way back to main mode.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_make_demo
e2e_start
e2e_open_file
e2e_wait_row 2 "RECORDS: 31"
e2e_wait_row 22 "MAIN"

# ---- Company, in lower case: the five Northgate records in store order -------------
e2e_send F5
e2e_wait_row 22 "SEARCH"
e2e_wait_row 7 " Name"
e2e_expect_row 13 " Tagged"
e2e_send Down Down Down Enter
e2e_wait_for "Enter Search Data (Company)"
e2e_type "northgate"
e2e_send Enter
e2e_wait_row 2 "FOUND: 5"
e2e_expect_row 13 "Chen,Wei"
e2e_expect_row 20 "TAGGED"
# The found record behind it, on the nearest tab line without a label.
e2e_expect_row 11 "Hashimoto,Kenji"
e2e_row 11 | grep -qF "Name:" && e2e_fail "a label on a found-record line"
e2e_send Down
e2e_wait_row 13 "Hashimoto,Kenji"
e2e_expect_row 11 "Nakamura,Yuki"
e2e_send End
e2e_wait_row 13 "Vasquez,Elena"
# F1 shows the search key bar until the next key.
e2e_send F1
e2e_wait_row 25 "F9(UN)TAGALL"
e2e_send Home
e2e_wait_row 13 "Chen,Wei"
e2e_wait_gone "(UN)TAGALL"
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_wait_row 2 "RECORDS: 31"
e2e_expect_row 13 "Chen,Wei"
e2e_expect_row 11 "Côté,Hélène"

# ---- Phone: the last four digits, phone 2 before phone 3 ----------------------------
e2e_send F5
e2e_wait_row 7 " Name"
e2e_send Down Down Down Down Down Enter
e2e_wait_for "Enter Search Data (Phone)"
e2e_expect_row 19 "Enter last 4 digits"
e2e_type "0199"
e2e_send Enter
e2e_wait_row 2 "FOUND: 2"
e2e_expect_row 15 "Northgate Systems Inc."
e2e_expect_row 11 "Chen,Wei"
# Enter tags the unnamed Northgate record.
e2e_send Enter
e2e_wait_row 20 "TAGGED"

# ---- Group through "?", then F5 and Esc show the same results again --------------
e2e_send F5
e2e_wait_row 7 " Name"
e2e_send Down Enter
e2e_wait_for "Enter Search Data (Group)"
e2e_type "?"
e2e_wait_row 5 "CLIENT"
e2e_expect_row 10 "SUPPLIER"
e2e_send Down Down Down
e2e_send Enter
e2e_wait_row 2 "FOUND: 4"
e2e_expect_row 13 "Abbott,Margaret Ann"
e2e_expect_row 11 "Kowalczyk,Anna"
e2e_send F5
e2e_wait_row 7 " Name"
e2e_send Escape
e2e_wait_row 2 "FOUND: 4"
e2e_wait_row 13 "Abbott,Margaret Ann"
e2e_send End
e2e_wait_row 13 "Zimmerman,Ruth"
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_expect_row 13 "Zimmerman,Ruth"

# ---- Tagged: the new tag is the last of the seven -------------------------------------
e2e_send F5
e2e_wait_row 7 " Name"
e2e_send Up Enter
e2e_wait_row 2 "FOUND: 7"
e2e_send End
e2e_wait_row 15 "Northgate Systems Inc."
e2e_send Escape
e2e_wait_row 22 "MAIN"

e2e_expect_eq "$(e2e_leave y)" "0" "exit status"
e2e_pass

#!/bin/bash
# telvset in a real terminal: --help and --version, the message for a missing file,
# a six-byte TELVRA.CFG saved as the whole 121-byte record, Esc that writes nothing,
# the directory check's box, Alt with the space bar at the menu, a save that keeps
# what another program wrote meanwhile, settings kept on a hang-up, and a save that
# cannot open the file.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8
[ -x "$TELVSET" ] || e2e_fail "$TELVSET is not built"

"$TELVSET" --help | grep -q "Usage: telvset" || e2e_fail "--help gives no usage"
"$TELVSET" --help | grep -q "TELVARA_DRIVE_" || e2e_fail "--help does not list the variables"
"$TELVSET" --version | grep -q "^telvset 3.20" || e2e_fail "--version"
# A wrong option is a usage error: the usage on standard error, nothing on standard
# output, exit status 2, and no screen.
"$TELVSET" --bogus >"$E2E_DIR/out" 2>"$E2E_DIR/err"; status=$?
[ $status -eq 2 ] || e2e_fail "telvset --bogus exits $status, not 2"
[ -s "$E2E_DIR/out" ] && e2e_fail "telvset --bogus writes to standard output"
grep -q "Usage: telvset" "$E2E_DIR/err" || e2e_fail "telvset --bogus gives no usage on standard error"

bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }

# Without an argument, and with a file that does not exist.
e2e_start -- "$TELVSET"
e2e_expect_eq "$(e2e_wait_exit)" "1" "exit status without an argument"
e2e_wait_for "unable to open TELVRA.CFG"
e2e_cleanup_session() { e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1; }
e2e_cleanup_session
e2e_start -- sh -c "$(printf '%q' "$TELVSET") NOWHERE.CFG 2>telvset.err"
e2e_expect_eq "$(e2e_wait_exit)" "1" "exit status for a missing file"
# The message printed after the screen is restored goes to standard error.
e2e_expect_eq "$(cat "$E2E_DIR/telvset.err")" "unable to open TELVRA.CFG" "standard error"
[ -e "$E2E_DIR/NOWHERE.CFG" ] && e2e_fail "a missing file was created"
e2e_cleanup_session

# A six-byte file as the main program makes it: Esc at the menu writes nothing,
# F10 writes all 121 bytes with -1 in every word that was never edited.
printf '\x01\x00\x01\x00  ' >"$E2E_DIR/TELVRA.CFG"
e2e_start -- "$TELVSET" telvra.cfg
e2e_wait_row 5 "CONFIGURATION LIST"
e2e_expect_row 24 "F10=SAVE"
e2e_expect_row 7 "USER FILE DIRECTORY"
e2e_wait_row 2 "M"
# MONITOR: MONOCHROME chosen, the screen left with Esc; Esc at the menu.
e2e_send Down Down Down Down Enter
e2e_wait_row 8 "MONOCHROME"
e2e_send Down Enter
e2e_wait_row 8 "MONOCHROME║ √"
e2e_send Escape
e2e_wait_gone "MONOCHROME"
e2e_send Escape
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status after Esc"
e2e_expect_eq "$(bytes "$E2E_DIR/TELVRA.CFG")" "01 00 01 00 20 20" "the file after Esc"
e2e_cleanup_session

e2e_start -- "$TELVSET" TELVRA.CFG
e2e_wait_row 5 "CONFIGURATION LIST"
# The user file directory: a name that does not exist gets the box.
e2e_send Enter
e2e_wait_for "Directory for user files or <ENTER>"
e2e_type "NOWHERE"
e2e_send Enter
e2e_wait_row 13 "Directory does not exist."
e2e_expect_row 14 "Press any key to continue."
e2e_send Space
e2e_wait_gone "Directory does not exist."
e2e_send Escape
e2e_wait_gone "Directory for user files"
# Alt with the space bar at the menu opens the user file directory too.
e2e_send M-Space
e2e_wait_for "Directory for user files or <ENTER>"
e2e_send Escape
e2e_wait_gone "Directory for user files"
e2e_send F10
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status after F10"
e2e_expect_eq "$(stat -c %s "$E2E_DIR/TELVRA.CFG")" "121" "size after F10"
expected="01 00 01 00 20 20 $(printf '00 %.0s' $(seq 28))$(printf 'ff %.0s' $(seq 20))$(printf '00 %.0s' $(seq 67))"
e2e_expect_eq "$(bytes "$E2E_DIR/TELVRA.CFG")" "${expected% }" "the saved record"
e2e_cleanup_session

# While telvset is open the modem setup screen of telvara saves COM2, pulse, " 9"
# (bytes 0-5); telvset's save then writes only what changed in its session.
e2e_start -- "$TELVSET" TELVRA.CFG
e2e_wait_row 5 "CONFIGURATION LIST"
e2e_send Down Down Down Down Enter
e2e_wait_row 8 "MONOCHROME"
e2e_send Down Enter
e2e_wait_row 8 "MONOCHROME║ √"
e2e_send F10
e2e_wait_gone "MONOCHROME"
printf '\x02\x00\x02\x00 9' | dd of="$E2E_DIR/TELVRA.CFG" conv=notrunc status=none
e2e_send F10
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status after F10"
e2e_expect_eq "$(bytes "$E2E_DIR/TELVRA.CFG" | cut -c1-17)" "02 00 02 00 20 39" "the other program's modem bytes"
e2e_expect_eq "$(od -An -tx1 -j50 -N2 "$E2E_DIR/TELVRA.CFG" | tr -d ' ')" "0200" "the monitor changed here"
e2e_cleanup_session

# A hang-up after F10 on an option screen: the settings go to TELVRA$.CFG, never
# over TELVRA.CFG, and the next start tells of them.
before="$(bytes "$E2E_DIR/TELVRA.CFG")"
e2e_start -- bash -c 'echo $$ >.pid; exec "$0" TELVRA.CFG' "$TELVSET"
e2e_wait_row 5 "CONFIGURATION LIST"
e2e_send Down Down Down Down Enter
e2e_wait_row 8 "MONOCHROME"
e2e_send Up Enter
e2e_wait_row 7 "COLOR"
e2e_send F10
e2e_wait_gone "MONOCHROME"
kill -HUP "$(cat "$E2E_DIR/.pid")"
e2e_expect_eq "$(e2e_wait_exit)" "129" "exit status after SIGHUP"
e2e_wait_for "telvset: unsaved settings kept in"
e2e_expect_eq "$(bytes "$E2E_DIR/TELVRA.CFG")" "$before" "TELVRA.CFG after SIGHUP"
e2e_expect_eq "$(od -An -tx1 -j50 -N2 "$E2E_DIR/TELVRA\$.CFG" | tr -d ' ')" "0100" "the kept monitor setting"
e2e_expect_eq "$(stat -c %a "$E2E_DIR/TELVRA\$.CFG")" "600" "mode of the kept settings"
e2e_cleanup_session
e2e_start -- "$TELVSET" TELVRA.CFG
e2e_wait_for "Settings kept in TELVRA\$.CFG"
e2e_send Escape
e2e_expect_eq "$(e2e_wait_exit)" "0" "exit status after Esc"
e2e_wait_for "TELVRA.CFG to use them"
e2e_cleanup_session

# A save that cannot open the file: it became a directory meanwhile.
e2e_start -- "$TELVSET" TELVRA.CFG
e2e_wait_row 5 "CONFIGURATION LIST"
mv "$E2E_DIR/TELVRA.CFG" "$E2E_DIR/kept.cfg"
mkdir "$E2E_DIR/TELVRA.CFG"
e2e_send F10
e2e_expect_eq "$(e2e_wait_exit)" "1" "exit status of a failed save"
e2e_wait_for "unable to open TELVRA.CFG"
e2e_pass

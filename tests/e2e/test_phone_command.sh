#!/bin/bash
# Dialing with a phone of today in a real terminal: COM1 set as '|COMMAND' with a
# recording script. The number as a tel: URI with and without an area code, the
# dial-out digits left out of it (and kept in the modem bytes on standard input), the
# hang-ups at the deadline and before the next dial, a failing command's box, and a
# command that never ends: the program stays usable and ends, the command runs on.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# One line per run: action|tel|name|standard input (CR as ~). With the file "fail"
# a dial fails with a message on standard error; with "hang" it never ends. What it
# writes to standard output and error, or to the terminal itself, must never reach
# the screen.
cat >"$E2E_DIR/record.sh" <<'REC'
#!/bin/sh
input=$(tr '\r' '~')
printf '%s|%s|%s|%s\n' "$TELVARA_ACTION" "${TELVARA_TEL-unset}" "${TELVARA_NAME-unset}" "$input" >>calls.log
echo "JUNK-ON-STDOUT"
echo "JUNK-ON-STDERR" >&2
echo "JUNK-ON-THE-TERMINAL" 2>/dev/null >/dev/tty
[ "$TELVARA_ACTION" = dial ] || exit 0
if [ -e fail ]; then
    echo "no phone is connected" >&2
    exit 3
fi
if [ -e hang ]; then
    echo $$ >sleeper.pid
    exec sleep 100000
fi
exit 0
REC

sleeper=""
trap '[ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null; e2e_cleanup' EXIT

# Waits until calls.log holds LINE (COUNT times).
wait_call() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ "$(grep -cxF -- "$1" "$E2E_DIR/calls.log" 2>/dev/null)" != "${2:-1}" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "calls.log does not hold '$1' ${2:-1} times: $(cat "$E2E_DIR/calls.log" 2>/dev/null)"
        sleep 0.1
    done
}
no_junk() {
    e2e_screen | grep -q "JUNK-ON" && e2e_fail "the command's output reached the screen"
    return 0
}

# Margaret Ann Abbott: 519-555-0114 and, with its area code blanked, 555-0190.
e2e_make_demo
printf '   ' | dd of="$E2E_DIR/ADDRESS.FIL" bs=1 seek=$((2 + 177 + 11)) conv=notrunc status=none
# COM1, tone, dial-out digit 9.
printf '\x01\x00\x01\x009 ' >"$E2E_DIR/TELVRA.CFG"
head -c 115 /dev/zero | tr '\0' 'Z' >>"$E2E_DIR/TELVRA.CFG"

e2e_start "TELVARA_COM1=|sh ./record.sh"
e2e_open_file
e2e_wait_gone "File contains tagged records"
e2e_wait_row 13 "Abbott,Margaret Ann"
e2e_send F6
e2e_wait_row 22 "PHONE"

# ---- With an area code; the hang-up at the ten seconds ------------------------------------
hangup="hangup|unset|unset|ATH~"
e2e_send Enter
e2e_wait_for "Log Telephone Call"
e2e_send Enter
e2e_wait_for "Pickup Phone"
wait_call "dial|tel:+1-519-555-0114|Margaret Ann Abbott|ATDT9,15195550114~"
no_junk
e2e_wait_gone "Pickup Phone" 15
wait_call "$hangup"

# ---- Without an area code; a key keeps the line, the next dial hangs up first ----------
e2e_send Right
e2e_send Enter
e2e_wait_for "Log Telephone Call"
e2e_send Enter
e2e_wait_for "Pickup Phone"
wait_call "dial|tel:555-0190|Margaret Ann Abbott|ATDT9,5550190~"
e2e_send a

# ---- A command that fails: its box, no "Pickup Phone" ----------------------------------------
touch "$E2E_DIR/fail"
e2e_send Enter
wait_call "$hangup" 2
e2e_wait_for "Log Telephone Call"
e2e_send Enter
e2e_wait_for "The dial command failed (exit 3)."
e2e_expect_row 15 "|sh ./record.sh"
e2e_expect_row 16 "no phone is connected"
e2e_expect_row 17 "Press any key"
e2e_screen | grep -q "Pickup Phone" && e2e_fail "Pickup Phone after a failed dial"
no_junk
e2e_send x
e2e_wait_gone "The dial command failed"
e2e_expect_row 13 "Abbott,Margaret Ann"

# ---- A command that never ends: dialed, the program goes on and ends ------------------------
rm "$E2E_DIR/fail"
touch "$E2E_DIR/hang"
e2e_send Enter
e2e_wait_for "Log Telephone Call"
e2e_send Enter
e2e_wait_for "Pickup Phone"
e2e_wait_file "$E2E_DIR/sleeper.pid" "the never-ending command did not start"
sleeper=$(cat "$E2E_DIR/sleeper.pid")
e2e_send Left
e2e_send Escape
e2e_wait_row 22 "MAIN"
wait_call "$hangup" 3
e2e_send Down
e2e_wait_row 15 "Acme Office Furniture"
status=$(e2e_leave n)
e2e_expect_eq "$status" "0" "exit status"
kill -0 "$sleeper" 2>/dev/null || e2e_fail "the command was stopped with the program"
state=$(awk '{ print $3 }' "/proc/$sleeper/stat")
[ "$state" != "Z" ] || e2e_fail "the command is a zombie"
e2e_pass

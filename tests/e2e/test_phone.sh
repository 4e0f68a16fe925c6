#!/bin/bash
# Phone mode in a real terminal at a fixed time: F6, a logged call over midnight with
# COM1 pointed at a file (the dial command, the hang-up at the ten-second deadline,
# one 210-byte entry in PHONE.LOG under the start date), and a dial on a
# pseudo-terminal whose line settings are read back after the dial.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8
command -v faketime >/dev/null 2>&1 || { echo "SKIP: faketime is not installed"; exit 77; }
command -v python3 >/dev/null 2>&1 || { echo "SKIP: python3 is not installed"; exit 77; }

cells() { e2e_chars "$@"; }
# Waits until FILE holds exactly CONTENT (bytes, as printf %b gives them).
wait_file() {
    local deadline=$((SECONDS + ${3:-$E2E_TIMEOUT})) want
    want=$(printf '%b' "$2" | od -An -c | tr -s ' \n' ' ')
    while [ "$(od -An -c "$1" 2>/dev/null | tr -s ' \n' ' ')" != "$want" ]; do
        [ $SECONDS -ge $deadline ] && e2e_fail "$1 holds '$(od -An -c "$1" 2>/dev/null)', expected '$want'"
        sleep 0.1
    done
}
# The dial command of entry 1 on the front card, with the settings of a new
# TELVRA.CFG (tone, no dial-out digits).
entry1_command() {
    local entry area
    entry=$(cells 19 18 34)
    area=${entry:2:3}
    local number="${entry:6:3}${entry:10:4}"
    if [ "${area:1:1}" != " " ]; then printf 'ATDT1%s%s' "$area" "${number// /}"
    elif [ "${area:0:1}" = "1" ]; then printf 'ATDT1%s' "${number// /}"
    else printf 'ATDT%s' "${number// /}"; fi
}

# The demo file opened and phone mode entered from the main mode.
open_phone_mode() {
    e2e_open_file
    e2e_wait_row 23 "MODE"
    e2e_send F6
    e2e_wait_row 22 "PHONE"
}

e2e_make_demo
e2e_start TZ=UTC TELVARA_COM1="$E2E_DIR/modem.out" -- faketime "2026-12-24 23:59:48" "$TELVARA"
open_phone_mode
command=$(entry1_command)
e2e_send Enter
e2e_wait_for "Log Telephone Call"
e2e_send y
e2e_wait_for "when connected or"
e2e_wait_for "Pickup Phone"
wait_file "$E2E_DIR/modem.out" "$command\r"
pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "the telvara process was not found"
ticks_before=$(e2e_program_ticks "$pid")
e2e_send Space
e2e_wait_for "Press any key to end log"
# Ten seconds after the dial the modem is hung up and the pickup box goes; the wait
# sleeps (a spinning one would burn a tick every 10 ms).
e2e_wait_gone "Pickup Phone" 15
ticks=$(($(e2e_program_ticks "$pid") - ticks_before))
echo "the ten-second wait used $ticks ticks of CPU"
[ "$ticks" -le 30 ] || e2e_fail "the ten-second wait used $ticks ticks of CPU"
wait_file "$E2E_DIR/modem.out" "$command\rATH\r"
[ ! -s "$E2E_DIR/PHONE.LOG" ] || e2e_fail "the entry was written before the end of the call"
e2e_send x
e2e_wait_gone "to end log"
deadline=$((SECONDS + E2E_TIMEOUT))
while [ "$(stat -c %s "$E2E_DIR/PHONE.LOG" 2>/dev/null)" != 210 ]; do
    [ $SECONDS -ge $deadline ] && e2e_fail "PHONE.LOG is not one 210-byte entry"
    sleep 0.1
done
log="$E2E_DIR/PHONE.LOG"
line1=$(sed -n 1p "$log" | tr -d '\r')
line2=$(sed -n 2p "$log" | tr -d '\r')
line3=$(sed -n 3p "$log" | tr -d '\r')
case "$line1" in "2026-12-24    START  23:59:"*) ;; *) e2e_fail "line 1: '$line1'" ;; esac
case "$line2" in "             FINISH  00:00:"*) ;; *) e2e_fail "line 2: '$line2'" ;; esac
start_s=$((10#${line1:27:2}))
finish_s=$((10#${line2:27:2}))
e2e_expect_eq "$line3" "         TOTAL TIME  00 Hours 00 Minutes $(printf '%02d' $((60 - start_s + finish_s))) Seconds " "line 3"
e2e_expect_eq "$(od -An -tx1 -j 208 "$log" | tr -d ' ')" "0d0a" "the empty fourth line"
e2e_send Escape
wait_file "$E2E_DIR/modem.out" "$command\rATH\rATH\r"
e2e_wait_row 22 "MAIN"
e2e_tmux kill-server >/dev/null 2>&1

# COM1 on a pseudo-terminal: a helper holds the master, copies what arrives to a file
# and reports the slave's line settings on request.
pty_dir="$E2E_DIR/pty"
mkdir -p "$pty_dir"
python3 - "$pty_dir" <<'PY' &
import os, sys, time, termios
d = sys.argv[1]
master, slave = os.openpty()
name = os.ttyname(slave)
with open(os.path.join(d, "out"), "wb"): pass
open(os.path.join(d, "name.tmp"), "w").write(name)
os.rename(os.path.join(d, "name.tmp"), os.path.join(d, "name"))
os.set_blocking(master, False)
end = time.time() + 60
while time.time() < end and not os.path.exists(os.path.join(d, "stop")):
    try:
        data = os.read(master, 256)
        with open(os.path.join(d, "out"), "ab") as f: f.write(data)
    except (BlockingIOError, OSError):
        time.sleep(0.05)
    if os.path.exists(os.path.join(d, "ask")) and not os.path.exists(os.path.join(d, "attrs")):
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(slave)
        checks = [("2400", ospeed == termios.B2400 and ispeed == termios.B2400),
                  ("cs8", cflag & termios.CSIZE == termios.CS8),
                  ("-parenb", not cflag & termios.PARENB), ("-cstopb", not cflag & termios.CSTOPB),
                  ("-crtscts", not cflag & termios.CRTSCTS), ("clocal", bool(cflag & termios.CLOCAL)),
                  ("-ixon", not iflag & termios.IXON), ("-icanon", not lflag & termios.ICANON),
                  ("-echo", not lflag & termios.ECHO), ("-opost", not oflag & termios.OPOST)]
        open(os.path.join(d, "attrs"), "w").write(" ".join(n for n, ok in checks if ok))
PY
helper=$!
trap 'kill $helper 2>/dev/null; e2e_cleanup' EXIT
e2e_wait_file "$pty_dir/name" "the pseudo-terminal helper did not start"
slave=$(cat "$pty_dir/name")
e2e_start TELVARA_COM1="$slave"
open_phone_mode
command=$(entry1_command)
e2e_send Enter
e2e_wait_for "Log Telephone Call"
e2e_send Enter
e2e_wait_for "Pickup Phone"
wait_file "$pty_dir/out" "$command\r"
touch "$pty_dir/ask"
e2e_wait_file "$pty_dir/attrs" "the line settings were not read"
e2e_expect_eq "$(cat "$pty_dir/attrs")" "2400 cs8 -parenb -cstopb -crtscts clocal -ixon -icanon -echo -opost" \
    "line settings after the dial"
# A key within the ten seconds keeps the modem off hook; Esc then hangs up.
e2e_send Escape
wait_file "$pty_dir/out" "$command\rATH\r"
e2e_wait_row 22 "MAIN"
touch "$pty_dir/stop"
e2e_pass

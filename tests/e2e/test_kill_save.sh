#!/bin/bash
# Killed at any moment of a save (SIGKILL, nothing can be done about it), the program
# leaves a complete copy of the records on disk: the data file or the backup holds
# either the file as it was or the file as saved. A 1000-record file, one record
# deleted, F10, and a kill at a random moment; then the same with drive C: unmapped
# (no backup possible). Rounds per case: KILL_ROUNDS (default 30). The counts of what
# each kill left are printed.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
ROUNDS=${KILL_ROUNDS:-30}
BACKUP='KWF$$$.FIL'

# The original file: 1000 records in sorted order, no tags. The save after deleting
# record 1 writes records 2 to 1000 and a tag count of 0.
python3 - "$E2E_DIR" <<'PY'
import struct, sys
d = sys.argv[1]
recs = []
for i in range(1000):
    r = bytearray(b' ' * 261)
    name = b'Person%04d,Test' % i
    r[:len(name)] = name
    r[78:78 + 12] = b'Company %04d' % i
    r[221:221 + 20] = b'note of record %04d ' % i
    recs.append(bytes(r))
open(d + '/orig.bin', 'wb').write(struct.pack('<h', 1000) + b''.join(recs) + struct.pack('<h', 0))
open(d + '/saved.bin', 'wb').write(struct.pack('<h', 999) + b''.join(recs[1:]) + struct.pack('<h', 0))
PY

# Prints what the files hold after a kill: "data=old|new|other backup=old|new|empty|none|other",
# and the recovery file when there is one (a save that failed keeps the changes there);
# fails when neither the data file nor the backup holds a complete copy.
check_copies() {
    python3 - "$E2E_DIR" "$BACKUP" <<'PY'
import os, sys
d, backup = sys.argv[1], sys.argv[2]
old = open(d + '/orig.bin', 'rb').read()
new = open(d + '/saved.bin', 'rb').read()
def state(path):
    if not os.path.exists(path): return 'none'
    b = open(path, 'rb').read()
    return 'old' if b == old else 'new' if b == new else 'empty' if not b else 'other'
data, back = state(d + '/BOOK.FIL'), state(d + '/' + backup)
rec = state(d + '/BOOK$.FIL')
print('data=%s backup=%s%s' % (data, back, '' if rec == 'none' else ' recovery=' + rec))
sys.exit(0 if data in ('old', 'new') or back in ('old', 'new') else 1)
PY
}

# Starts the program on BOOK.FIL as the original, deletes record 1 (the save is then
# needed) and leaves it ready for F10.
prepare_round() {
    cp "$E2E_DIR/orig.bin" "$E2E_DIR/BOOK.FIL"
    rm -f "$E2E_DIR/$BACKUP" "$E2E_DIR/.pid" "$E2E_DIR"/BOOK\$*.FIL "$E2E_DIR"/KWF\$\$\$[0-9]*.FIL
    e2e_start "$@" -- bash -c 'echo $$ >.pid; exec "$0"' "$TELVARA"
    e2e_wait_for "File Name or <ENTER>"
    e2e_type "book"
    e2e_send Enter
    e2e_wait_for "RECORDS: 1000"
    e2e_send F4
    e2e_wait_for "Esc"
    e2e_type "d"
    e2e_wait_for "RECORDS: 999"
}

# f10_then MODE ...: sends F10 and, with "measure", prints how many milliseconds pass
# until the save is over (the data file is the saved one and the backup empty, or
# the program has ended); with "kill MAX_MS", kills the program after a random delay
# below MAX_MS and prints the delay. Timed in Python: a shell's sleep is too coarse
# for a save that takes a few milliseconds.
f10_then() {
    python3 - "$E2E_DIR" "$BACKUP" "$@" -- $(printf '%q ' tmux -u -L "$E2E_SOCKET" -f "$E2E_DIR/.tmux.conf" send-keys -t "$E2E_SESSION" F10) <<'PY'
import os, random, signal, subprocess, sys, time
args = sys.argv[1:]
cut = args.index('--')
d, backup, mode = args[0], args[1], args[2]
send = args[cut + 1:]
pid = int(open(d + '/.pid').read())
saved = open(d + '/saved.bin', 'rb').read()
def over():
    try:
        if open(d + '/BOOK.FIL', 'rb').read() == saved and (
                not os.path.exists(d + '/' + backup) or os.path.getsize(d + '/' + backup) == 0):
            return True
        os.kill(pid, 0)
        return False
    except ProcessLookupError:
        return True
    except OSError:
        return False
# Timed from the start of the tmux client that sends the key: the key may reach the
# program, and the save end, before that client has exited.
start = time.perf_counter()
client = subprocess.Popen(send)
if mode == 'measure':
    while not over():
        if time.perf_counter() - start > 20: sys.exit('the save did not end')
        time.sleep(0.0002)
    print(int((time.perf_counter() - start) * 1000) + 1)
else:
    delay = random.uniform(0, float(args[3]) / 1000)
    time.sleep(max(0.0, start + delay - time.perf_counter()))
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass  # it had ended already (a save that failed)
    print('%.1f' % (delay * 1000))
client.wait()
PY
}

# run_case LABEL [VAR=VALUE ...]: one save run to its end (how long it takes), then
# ROUNDS kills at random moments up to 1.5 times that long after F10.
run_case() {
    local label="$1"
    shift
    # The median of five saves run to their end, so that one slow moment of a busy
    # machine does not stretch the window.
    local took times=()
    for _ in 1 2 3 4 5; do
        prepare_round "$@"
        took=$(f10_then measure) || e2e_fail "$label: the save did not end"
        times+=("$took")
        e2e_tmux kill-session -t "$E2E_SESSION"
    done
    took=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
    local window=$(( took * 3 / 2 + 1 ))
    echo "$label: one save takes about $took ms after F10 is sent (${times[*]}); kills within $window ms"

    declare -A seen=()
    local round outcome delay failures=0
    for ((round = 1; round <= ROUNDS; round++)); do
        prepare_round "$@"
        delay=$(f10_then kill "$window")
        e2e_wait_exit >/dev/null
        if ! outcome=$(check_copies); then
            failures=$((failures + 1))
            echo "$label: round $round (kill after $delay ms): no complete copy: $outcome"
        fi
        seen[$outcome]=$(( ${seen[$outcome]:-0} + 1 ))
        e2e_tmux kill-session -t "$E2E_SESSION"
    done
    local during=0 recovered=0
    for outcome in "${!seen[@]}"; do
        echo "$label: ${seen[$outcome]} x $outcome"
        case "$outcome" in
            "data=old backup=none"|"data=new backup=empty") ;;  # before the save, after it
            *recovery=new) recovered=$((recovered + ${seen[$outcome]})) ;;  # a failed save, changes kept
            *) during=$((during + ${seen[$outcome]})) ;;
        esac
    done
    echo "$label: $ROUNDS kills, $during during the save (files between their states), $recovered after a failed save with the changes in BOOK\$.FIL"
    [ $failures -eq 0 ] || e2e_fail "$label: $failures of $ROUNDS kills left no complete copy"
}

run_case "C: mapped" TELVARA_DRIVE_C="$E2E_DIR"
run_case "C: unmapped" TELVARA_DRIVE_C="$E2E_DIR/nowhere"
e2e_pass

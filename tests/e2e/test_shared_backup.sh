#!/bin/bash
# Two programs saving different data files in one C: folder share the one backup
# KWF$$$.FIL: each save holds it from writing it to emptying it, so a second save
# waits and never meets the first one's backup half-way. Two imports of 1000 cards
# start together, X.FIL new and Y.FIL the 31 demo records, and Y's is killed
# (SIGKILL) at a random moment; then the same without a kill. After a kill a whole
# copy of Y's records (as before or as imported) must be left somewhere (Y.FIL or a
# backup); without a kill no earlier backup may be kept nor told. Rounds:
# SHARED_ROUNDS (default 60).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_import_books
cd "$E2E_DIR" || e2e_fail "no test folder"

python3 - "$TELVARA" "${SHARED_ROUNDS:-60}" <<'PY' || e2e_fail "the shared backup lost records or kept stray copies"
import glob, os, random, signal, statistics, subprocess, sys, time
telvara, rounds = sys.argv[1], int(sys.argv[2])
a31 = open('A31.FIL', 'rb').read()
def reset():
    for f in glob.glob('KWF$$$*.FIL') + ['X.FIL', 'Y.FIL']:
        if os.path.exists(f): os.remove(f)
    open('Y.FIL', 'wb').write(a31)
def start(name):
    return subprocess.Popen([telvara, 'import', '-f', name, 'v1000.vcf'], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
# What each import makes alone, and how long Y's takes (the median of five).
times = []
for _ in range(5):
    reset()
    t = time.perf_counter()
    start('Y.FIL').wait()
    times.append(time.perf_counter() - t)
y_new = open('Y.FIL', 'rb').read()
reset()
start('X.FIL').wait()
x_new = open('X.FIL', 'rb').read()
window = statistics.median(times) * 1.5
print('one import takes %.1f ms; kills within %.1f ms' % (statistics.median(times) * 1000, window * 1000))
lost = x_wrong = stray = told = 0
for r in range(rounds):
    reset()
    px, py = start('X.FIL'), start('Y.FIL')
    delay = random.uniform(0, window)
    time.sleep(delay)
    py.send_signal(signal.SIGKILL)
    px.communicate()
    py.wait()
    copies = ['Y.FIL'] + sorted(glob.glob('KWF$$$*.FIL'))
    if not any(open(f, 'rb').read() in (a31, y_new) for f in copies):
        lost += 1
        print('round %d (kill after %.1f ms): no whole copy of Y: %s' % (
            r, delay * 1000, ', '.join('%s %d bytes' % (f, os.path.getsize(f)) for f in copies)))
    if open('X.FIL', 'rb').read() != x_new: x_wrong += 1
for r in range(rounds):
    reset()
    px, py = start('X.FIL'), start('Y.FIL')
    _, ex = px.communicate()
    _, ey = py.communicate()
    stray += len(glob.glob('KWF$$$[0-9]*.FIL'))
    told += (ex + ey).count(b'earlier backup')
    if open('X.FIL', 'rb').read() != x_new or open('Y.FIL', 'rb').read() != y_new: x_wrong += 1
print('%d kills: %d without a whole copy of Y' % (rounds, lost))
print('%d runs without a kill: %d stray kept backups, %d "earlier backup" messages' % (rounds, stray, told))
print('files not as the import alone makes them: %d' % x_wrong)
sys.exit(1 if lost or x_wrong or stray or told else 0)
PY

# The full-screen program's save while another program holds the backup (flock(1)
# here, for three seconds): the "Please wait" box says why it waits, and the save
# goes through once the backup is free.
if command -v flock >/dev/null 2>&1; then
    : >"KWF\$\$\$.FIL"
    cp A31.FIL BOOK.FIL
    e2e_start
    e2e_open_file book
    e2e_wait_row 2 "RECORDS: 31"
    e2e_wait_gone "File contains tagged records"
    e2e_send F4
    e2e_wait_for "Esc"
    e2e_type "d"
    e2e_wait_row 2 "RECORDS: 30"
    flock "KWF\$\$\$.FIL" sleep 3 &
    holder=$!
    sleep 0.3
    e2e_send F10
    e2e_wait_for "Waiting for another"
    e2e_expect_eq "$(e2e_chars 21 28 50)" "Waiting for another    " "the wait's first line"
    e2e_expect_eq "$(e2e_chars 22 28 50)" "program's save.        " "the wait's second line"
    e2e_expect_eq "$(e2e_chars 20 28 44)" "to disk.         " "the box's text above it"
    e2e_wait_gone "Waiting for another" 10
    wait "$holder"
    e2e_expect_eq "$(od -An -tu2 -N 2 --endian=little BOOK.FIL | tr -d ' ')" 30 "records in BOOK.FIL after the save"
    e2e_expect_eq "$(stat -c %s "KWF\$\$\$.FIL")" 0 "the backup after the save"
    e2e_tmux kill-session -t "$E2E_SESSION"
fi
e2e_pass

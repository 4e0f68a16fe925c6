#!/bin/bash
# A quit signal (SIGINT, SIGTERM, SIGHUP) while `telvara import` saves never cuts the
# data file: the save finishes first, then the command ends with 128 + signal; before
# the save the command simply ends, with nothing written. 1000 cards imported into
# the 31 demo records, the signal at a random moment of the run; the data file must
# then be whole (as before or as imported). Rounds: SIGNAL_ROUNDS (default 200).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_make_import_books
cd "$E2E_DIR" || e2e_fail "no test folder"

python3 - "$TELVARA" "${SIGNAL_ROUNDS:-200}" <<'PY' || e2e_fail "a signal cut the data file"
import os, random, signal, statistics, subprocess, sys, time
telvara, rounds = sys.argv[1], int(sys.argv[2])
a31 = open('A31.FIL', 'rb').read()
def start():
    open('Y.FIL', 'wb').write(a31)
    if os.path.exists('KWF$$$.FIL'): os.remove('KWF$$$.FIL')
    return subprocess.Popen([telvara, 'import', '-f', 'Y.FIL', 'v1000.vcf'], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
times = []
for _ in range(5):
    t = time.perf_counter()
    start().wait()
    times.append(time.perf_counter() - t)
y_new = open('Y.FIL', 'rb').read()
window = statistics.median(times) * 1.5
print('one import takes %.1f ms; signals within %.1f ms' % (statistics.median(times) * 1000, window * 1000))
cut = wrong = 0
seen = {}
for r in range(rounds):
    sig = random.choice([signal.SIGINT, signal.SIGTERM, signal.SIGHUP])
    p = start()
    delay = random.uniform(0, window)
    time.sleep(delay)
    try:
        p.send_signal(sig)
    except ProcessLookupError:
        pass
    _, err = p.communicate()
    data = open('Y.FIL', 'rb').read()
    # Saved and then ended by the signal; ended by it before the save (nothing
    # written); or done before it came.
    if p.returncode == 128 + sig:
        how, ok = 'saved, then 128+signal', data == y_new and b'once the save was done' in err
    elif p.returncode == -sig:
        how, ok = 'ended before the save', data == a31
    else:
        how, ok = 'exit %d' % p.returncode, p.returncode == 0 and data == y_new
    if data not in (a31, y_new):
        cut += 1
        print('round %d (%s after %.1f ms): Y.FIL cut to %d bytes' % (r, signal.Signals(sig).name, delay * 1000, len(data)))
    elif not ok:
        wrong += 1
        print('round %d (%s after %.1f ms): %s, Y.FIL %s' % (r, signal.Signals(sig).name, delay * 1000, how,
                                                          'as imported' if data == y_new else 'as before'))
    seen[how] = seen.get(how, 0) + 1
for how, n in sorted(seen.items()): print('%d x %s' % (n, how))
print('%d signals: %d cut the data file, %d other endings than a finished save or nothing written' % (rounds, cut, wrong))
sys.exit(1 if cut or wrong else 0)
PY
e2e_pass

#!/bin/bash
# telvara sync beside vdirsyncer on 1000 contacts, as whole processes, in one run:
# telvara's first sync of a 1000-record data file into a new vdir and its no-op sync
# after it, against vdirsyncer's first sync of the same 1000 cards between two local
# folders (after its discover) and its no-op sync of that pair. Medians of RUNS runs,
# interleaved; the floor is a stat of the 1000 card files (in one process) and the
# start of /bin/true. Also checks that a no-op sync leaves every file as it was
# (bytes and modification time, the state included).
#
#   bench/sync-compare.sh [BUILD_DIR] [RUNS]     (defaults build-rel, 5)
#   TMPDIR=/dev/shm bench/sync-compare.sh ...    (the files on tmpfs: no disk under the flushes)
#
# Needs vdirsyncer (Debian package vdirsyncer) and python3.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build-rel}" && pwd)"
runs="${2:-5}"
command -v vdirsyncer >/dev/null || { echo "vdirsyncer is not installed (apt-get install vdirsyncer)" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/telvara-sync-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$build/telvara_mkdemo" "$top/tools/demo-records.txt" BOOK.FIL 1000
# The same 1000 cards for vdirsyncer, as telvara writes them.
cp BOOK.FIL CARDS.FIL
"$build/telvara" sync -f CARDS.FIL cards >/dev/null

RUNS="$runs" TELVARA="$build/telvara" python3 - <<'PY'
import hashlib, os, shutil, statistics, subprocess, time
runs = int(os.environ["RUNS"]); telvara = os.environ["TELVARA"]

def run(args):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.perf_counter() - start) * 1000

def snapshot(top):
    files = {}
    for folder, _, names in os.walk(top):
        for name in names:
            path = os.path.join(folder, name)
            st = os.stat(path)
            files[path] = (st.st_mtime_ns, hashlib.sha1(open(path, "rb").read()).hexdigest())
    return files

def vdirsyncer_pair(i):
    base = os.path.abspath(f"v{i}")
    shutil.copytree("cards", f"{base}/a")
    os.makedirs(f"{base}/b")
    with open(f"{base}/config", "w") as f:
        f.write(f'[general]\nstatus_path = "{base}/status/"\n\n[pair p]\na = "a"\nb = "b"\ncollections = null\n\n'
                f'[storage a]\ntype = "filesystem"\npath = "{base}/a/"\nfileext = ".vcf"\n\n'
                f'[storage b]\ntype = "filesystem"\npath = "{base}/b/"\nfileext = ".vcf"\n')
    subprocess.run(["vdirsyncer", "-c", f"{base}/config", "discover"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return f"{base}/config"

times = {k: [] for k in ("true", "telvara first", "telvara no-op", "vdirsyncer first", "vdirsyncer no-op", "stat")}
untouched = True
for i in range(runs):
    times["true"].append(run(["/bin/true"]))
    os.makedirs(f"t{i}")
    shutil.copy("BOOK.FIL", f"t{i}/BOOK.FIL")
    times["telvara first"].append(run([telvara, "sync", "-f", f"t{i}/BOOK.FIL", f"t{i}/vdir"]))
    before = snapshot(f"t{i}")
    times["telvara no-op"].append(run([telvara, "sync", "-f", f"t{i}/BOOK.FIL", f"t{i}/vdir"]))
    untouched = untouched and snapshot(f"t{i}") == before
    config = vdirsyncer_pair(i)
    times["vdirsyncer first"].append(run(["vdirsyncer", "-c", config, "sync"]))
    assert len(os.listdir(f"v{i}/b")) == 1000
    times["vdirsyncer no-op"].append(run(["vdirsyncer", "-c", config, "sync"]))
    start = time.perf_counter()
    for entry in os.scandir(f"t{i}/vdir"):
        os.stat(entry.path)
    times["stat"].append((time.perf_counter() - start) * 1000)

m = {k: statistics.median(v) for k, v in times.items()}
print(f"==== 1000 records, medians of {runs} runs, whole processes (ms)")
print(f"{'':18}{'telvara':>10}{'vdirsyncer':>12}{'ratio':>8}{'goal':>7}")
for what, goal in (("first", 0.1), ("no-op", 0.05)):
    t, v = m[f"telvara {what}"], m[f"vdirsyncer {what}"]
    print(f"{what + ' sync':18}{t:10.2f}{v:12.2f}{t / v:8.3f}{goal:7.2f}")
print(f"floor: stat of 1000 files {m['stat']:.2f} ms in one process; /bin/true start-up {m['true']:.2f} ms")
print(f"no-op sync left every file as it was (bytes and mtime, state included): {'yes' if untouched else 'NO'}")
PY

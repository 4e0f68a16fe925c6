#!/bin/bash
# telvara's export and import beside abook's --convert on 1000 contacts, as whole
# processes: the median of RUNS runs of each, with the median of /bin/true (the cost
# of starting a process) taken off. The vCard import is timed twice beside abook's:
# as it runs (telvara flushes the data file to the disk, and the backup first only
# where the data file held records; abook flushes nothing) and with both under
# eatmydata (Debian's libeatmydata, preloaded, makes every flush a no-op), in the
# same interleaved runs. Also the round trip of every format:
# export, import into an empty data file, compare with the original bytes.
#
#   bench/interchange-compare.sh [BUILD_DIR] [RUNS]     (defaults build-rel, 21)
#   TMPDIR=/dev/shm bench/interchange-compare.sh ...    (the files on tmpfs: no disk under the flushes)
#
# Needs abook (Debian package abook), eatmydata and python3 for the timing.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build-rel}" && pwd)"
runs="${2:-21}"
telvara="$build/telvara"
command -v abook >/dev/null || { echo "abook is not installed (apt-get install abook)" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/telvara-interchange-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work"  # abook reads its settings from the home folder

# 1000 records with every field used, one in ten for a company only, made from our
# own CSV layout.
python3 - <<'PY'
import csv
kinds = "OHPCF "
with open("book.csv", "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["Name", "Group", "Title", "Company", "Address", "Suite", "City", "Prov/State", "Postal Code"]
               + [f"Phone {p} {part}" for p in range(1, 5) for part in ("Area", "Exchange", "Number", "Kind")]
               + ["Note"])
    for i in range(1000):
        name = "" if i % 10 == 0 else f"Lastname{(i * 7919) % 10000:04d},First M"
        row = [name, "Golf" if i % 3 == 0 else "Customer", "Head of Sales; North East",
               f'Company {i}, "Widgets" Ltd', f"{i} King Street West", "1200", "Toronto", "ON", "M5H1A1"]
        for p in range(4):
            row += [str(416 + p), "555", f"{(i * 4 + p) % 10000:04d}", kinds[(i + p) % 6].strip()]
        row.append("Met at the trade fair, call before 10")
        w.writerow(row)
PY
"$telvara" import -f BOOK.FIL book.csv >/dev/null
"$telvara" export -f BOOK.FIL --format vcard3 -o book.vcf
abook --convert --informat vcard --infile book.vcf --outformat abook --outfile book.abook >/dev/null
# The same cards in no order, as a phone's export has them: every record must be put
# into its place among those before it.
python3 - <<'PY'
import random
cards = open("book.vcf", "rb").read().split(b"END:VCARD\r\n")[:-1]
random.Random(7).shuffle(cards)
open("shuffled.vcf", "wb").write(b"".join(card + b"END:VCARD\r\n" for card in cards))
PY

echo "==== round trip (export, import into an empty file, compare)"
for format in vcard3 vcard4 csv google-csv outlook-csv; do
    "$telvara" export -f BOOK.FIL --format "$format" -o "rt.$format" >/dev/null
    "$telvara" import -f "rt-$format.fil" "rt.$format" >/dev/null
    if cmp -s BOOK.FIL "rt-$format.fil"; then result="byte-identical"; else result="differs"; fi
    printf '%-12s %s\n' "$format" "$result"
done

echo "==== whole processes, median of $runs runs, process start-up taken off (ms)"
RUNS="$runs" TELVARA="$telvara" python3 - <<'PY'
import os, statistics, subprocess, time
runs = int(os.environ["RUNS"]); telvara = os.environ["TELVARA"]
# libeatmydata preloaded as the eatmydata command does, without its shell script's
# start-up in the figure.
eatmydata = next((p for p in ("/usr/lib/x86_64-linux-gnu/libeatmydata.so", "/usr/lib/libeatmydata.so",
                              "/usr/lib/aarch64-linux-gnu/libeatmydata.so") if os.path.exists(p)), None)
no_sync = dict(os.environ, LD_PRELOAD=eatmydata) if eatmydata else None
formats = ["vcard3", "vcard4", "csv", "google-csv", "outlook-csv"]
# Every command of a round once per run, interleaved, so that the load of the
# machine falls on all of them alike. Outputs get a new name every run (abook
# refuses to overwrite one; a new data file is an import into an empty book).
commands = {"true": lambda i: ["/bin/true"]}
for fmt in formats:
    commands["export " + fmt] = lambda i, f=fmt: [telvara, "export", "-f", "BOOK.FIL", "--format", f, "-o", f"e{i}.{f}"]
    commands["import " + fmt] = lambda i, f=fmt: [telvara, "import", "-f", f"i{i}-{f}.fil", f"rt.{f}"]
commands["dry vcard3"] = lambda i: [telvara, "import", "--dry-run", "-f", f"d{i}.fil", "rt.vcard3"]
commands["dry shuffled"] = lambda i: [telvara, "import", "--dry-run", "-f", f"d{i}.fil", "shuffled.vcf"]
commands["abook export"] = lambda i: ["abook", "--convert", "--informat", "abook", "--infile", "book.abook",
                                      "--outformat", "vcard", "--outfile", f"ab{i}.vcf"]
commands["abook import"] = lambda i: ["abook", "--convert", "--informat", "vcard", "--infile", "book.vcf",
                                      "--outformat", "abook", "--outfile", f"ab{i}.abook"]
environments = {}
if no_sync:
    commands["import vcard3 eatmydata"] = lambda i: [telvara, "import", "-f", f"n{i}-vcard3.fil", "rt.vcard3"]
    commands["abook import eatmydata"] = lambda i: ["abook", "--convert", "--informat", "vcard", "--infile",
                                                    "book.vcf", "--outformat", "abook", "--outfile", f"nb{i}.abook"]
    environments = {"import vcard3 eatmydata": no_sync, "abook import eatmydata": no_sync}
times = {name: [] for name in commands}
for i in range(runs):
    for name, make in commands.items():
        args = make(i)
        start = time.perf_counter()
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                       env=environments.get(name))
        times[name].append((time.perf_counter() - start) * 1000)
m = {name: statistics.median(t) for name, t in times.items()}
true = m["true"]
print(f"/bin/true start-up: {true:.2f} ms (taken off every figure below)")
print(f"{'':24}{'export':>10}{'import':>10}")
for fmt in formats:
    print(f"telvara {fmt:<16}{m['export ' + fmt] - true:10.2f}{m['import ' + fmt] - true:10.2f}")
ab_exp, ab_imp = m["abook export"] - true, m["abook import"] - true
print(f"telvara vcard3 --dry-run {'':10}{m['dry vcard3'] - true:10.2f}   (reading and fitting, no save)")
print(f"the same cards in no order {'':9}{m['dry shuffled'] - true:10.2f}   (--dry-run: each record put into its place)")
print(f"abook (abook <-> vcard) {ab_exp:10.2f}{ab_imp:10.2f}")
print(f"telvara vcard3 / abook: export {(m['export vcard3'] - true) / ab_exp:.2f}, "
      f"import {(m['import vcard3'] - true) / ab_imp:.2f} (goal: at most 0.50)")
if no_sync:
    ours, theirs = m["import vcard3 eatmydata"] - true, m["abook import eatmydata"] - true
    print(f"under eatmydata: telvara import {ours:.2f}, abook {theirs:.2f}: "
          f"{ours / theirs:.2f} (goal: at most 0.35)")
else:
    print("eatmydata is not installed (apt-get install eatmydata): no figures without flushes")
PY

# Instructions executed (callgrind), which the load of the machine does not change.
if command -v valgrind >/dev/null; then
    echo "==== instructions executed, whole process (valgrind --tool=callgrind)"
    count() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
              sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
    printf '%-28s %12s\n' "telvara export vcard3" "$(count "$telvara" export -f BOOK.FIL --format vcard3 -o cg.vcf)"
    printf '%-28s %12s\n' "abook abook -> vcard" "$(count abook --convert --informat abook --infile book.abook --outformat vcard --outfile cg-ab.vcf)"
    printf '%-28s %12s\n' "telvara import vcard3" "$(count "$telvara" import -f cg.fil book.vcf)"
    printf '%-28s %12s\n' "abook vcard -> abook" "$(count abook --convert --informat vcard --infile book.vcf --outformat abook --outfile cg.abook)"
fi

#!/bin/bash
# Measures telvara beside abook on 1000 records each, in the same run, with the
# shared tui-measure tool: time to the first full screen, bytes of the first screen and
# per Down key, CPU and wake-ups while idle, peak memory. Also counts, on the headless
# screen, the cells that each Down key changes (what any renderer has to send).
#   bench/tui-compare.sh [BUILD-DIR] [RUNS]
# The build directory needs telvara, telvara_mkdemo and telvara_cellcount (a Release
# build: cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release). Needs python3 (and
# python3-pyte) and abook.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
runs="${2:-5}"
tools="$top/../shared/tools"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 1000 fictional records with varied fields, in the demo generator's list format.
awk 'BEGIN {
    split("Abbott Baker Bergeron Brown Campbell Chen Cote Delgado Dubois Eriksen Fontaine Gagnon Gallagher Hashimoto Iverson Jablonski Kowalczyk Lambert Leblanc MacDonald Martin Moreau Morin Nakamura Novak OBrien Patel Pelletier Quinn Roy Santos Schmidt Singh Smith Tanaka Taylor Tremblay Usher Vasquez Walsh White Wilson Wong Young Zimmerman Fraser Nguyen Olsen Rossi Keller", last, " ")
    split("Anne Paul Marie Jean David Susan Peter Linda Mark Karen Louis Claire Eric Nancy Guy Diane Omar Priya Kenji Rosa Nils Fiona Sean Dana Piotr Owen Julien Yuki Wei Helene Tom Grace Ivan Leila Hugo Maya Raj Sofia Ben Clara", first, " ")
    split("FAMILY FRIEND WORK CLIENT SUPPLIER CLUB DOCTOR SCHOOL", group, " ")
    split("Manager;Sales Representative;Director;Accountant;Engineer;Office Manager;Consultant;Teacher;Physician;Treasurer;Analyst;Designer", title, ";")
    split("Northgate Systems Inc.;Laurentide Paper Goods;Fjord Marine Supply;Bellerive Hotels;Prairie Grain Cooperative;Atelier Moreau;Lakeshore Medical Clinic;Riverdale Chess Club;Bluewater Marina Ltd.;Acme Office Furniture;Maple Leaf Printing;Harbour Freight Lines;Summit Legal Services;Cedar Ridge Dental;Polaris Software", company, ";")
    split("King Street West;Willow Crescent;rue Sherbrooke O;Mission Street;Harbour Road;Elm Street;Spring Garden Road;Cedar Avenue;Hamilton Street;Broadview Avenue;Lake Shore Blvd W;Main Street", street, ";")
    split("Toronto ON M5H3T4;Montreal QC H3A1G1;Halifax NS B3H1A1;Winnipeg MB R3M0B2;Regina SK S4P2B8;Vancouver BC V6B1A1;Boston MA 02116;Guelph ON N1H6K2;Quebec QC G1K3J3;Calgary AB T2P1J9", city, ";")
    split("OHPCF", kinds, "")
    for (i = 0; i < 1000; i++) {
        name = (i % 29 == 7) ? "" : last[1 + (i * 7) % 50] "," first[1 + (i * 13) % 40]
        split(city[1 + (i * 3) % 10], c, " ")
        area = 200 + (i * 37) % 700
        phone1 = sprintf("%03d-555-%04d %s", area, (i * 7919) % 10000, kinds[1 + i % 5])
        phone2 = (i % 3 == 0) ? sprintf("%03d-555-%04d %s", area, (i * 104729) % 10000, kinds[1 + (i + 2) % 5]) : ""
        printf "|%s|%s|%s|%s|%d %s||%s|%s|%s|%s|%s|||Record %d\n", name, group[1 + (i * 5) % 8], title[1 + (i * 11) % 12], company[1 + (i * 17) % 15], 10 + (i * 31) % 990, street[1 + (i * 19) % 12], c[1], c[2], c[3], phone1, phone2, i + 1
    }
}' > "$work/list.txt"
mkdir -p "$work/telvara"
"$build/telvara_mkdemo" "$work/list.txt" "$work/telvara/ADDRESS.FIL"
mkdir -p "$work/abook"
"$tools/abook-fixture" 1000 "$work/abook/addressbook"

echo "== cells changed per Down key (headless screen)"
"$build/telvara_cellcount" "$work/telvara" 50 down > "$work/cells.txt"
sort -n < <(head -n 50 "$work/cells.txt") | awk '{v[NR] = $1} END {printf "median %d\n", v[int((NR + 1) / 2)]}'
tail -n 1 "$work/cells.txt"

measure() {
    "$tools/tui-measure" "$@" 2>&1 | grep '^medians'
}
echo "== telvara (Enter loads the file; the first screen is the start-up screen)"
measure --clean-env --env LANG=C.UTF-8 --cwd "$work/telvara" --prep '\r' --key '\x1b[B' --count 50 \
    --quit '\x1b' --quit '\x1b' --idle-seconds 10 --runs "$runs" -- "$build/telvara"
echo "== abook"
measure --clean-env --env HOME="$work/abook" --env LANG=C.UTF-8 --cwd "$work/abook" --key '\x1b[B' --count 50 \
    --quit q --idle-seconds 10 --runs "$runs" -- abook --datafile addressbook

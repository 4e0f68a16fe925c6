#!/bin/bash
# Time and size of telvara-escp2pdf on a 1000-record card job (167 pages) and a
# 1000-label job, as PDF and as PNG pictures, beside the cheapest common way to make
# a PDF of the same characters: enscript (code page 437 input, Courier) piped into
# ps2pdf. Prints one table; the ratio is enscript+ps2pdf's time over the filter's.
#
#   bench/escp2pdf-compare.sh [BUILD_DIR]      (default build/)
#
# enscript and ghostscript are needed only here (apt-get install enscript ghostscript).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
for tool in "$build/telvara-escp2pdf" "$build/telvara_escpjob"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (cmake --build $build)" >&2; exit 1; }
done
for tool in enscript ps2pdf python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install enscript ghostscript python3)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs="${RUNS:-3}"

# The job's characters as plain text for enscript: printer commands dropped, lines
# and form feeds kept, the code page 437 bytes as they are.
to_text() {
    python3 -c '
import sys
data = sys.stdin.buffer.read()
out = bytearray()
i = 0
while i < len(data):
    b = data[i]
    if b == 0x1B:
        c = data[i + 1] if i + 1 < len(data) else 0
        i += 3 if c == ord("C") else 2
        continue
    if b not in (0x0D, 0x0F, 0x12):
        out.append(b)
    i += 1
sys.stdout.buffer.write(out)'
}

# The best of RUNS wall-clock times of a command, in seconds.
best_time() {
    local best="" t
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    printf '%.3f' "$best"
}

filter_pdf() { "$build/telvara-escp2pdf" -o "$work/out.pdf" <"$1"; }
filter_png() { rm -rf "$work/png"; "$build/telvara-escp2pdf" --png "$work/png" <"$1"; }
enscript_pdf() { enscript -q -B -X ibmpc -f Courier10 -o - "$1" | ps2pdf - "$work/ens.pdf"; }

printf '%-28s %6s %9s %11s %9s %12s %11s %7s\n' job pages "PDF s" "PDF bytes" "PNG s" "PNG bytes" "enscript s" ratio
for kind in cards labels; do
    "$build/telvara_escpjob" "$kind" 1000 >"$work/$kind.prn"
    to_text <"$work/$kind.prn" >"$work/$kind.txt"
    pdf_s=$(best_time filter_pdf "$work/$kind.prn")
    pdf_bytes=$(stat -c %s "$work/out.pdf")
    pages=$(pdfinfo "$work/out.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    png_s=$(best_time filter_png "$work/$kind.prn")
    png_bytes=$(du -cb "$work"/png/*.png | tail -1 | cut -f1)
    ens_s=$(best_time enscript_pdf "$work/$kind.txt")
    ratio=$(awk -v a="$ens_s" -v b="$pdf_s" 'BEGIN { print a / b }')
    printf '%-28s %6s %9s %11s %9s %12s %11s %7.1f\n' "1000 records as $kind" "${pages:-?}" "$pdf_s" "$pdf_bytes" \
        "$png_s" "$png_bytes" "$ens_s" "$ratio"
    echo "  enscript+ps2pdf PDF: $(stat -c %s "$work/ens.pdf") bytes, $(pdfinfo "$work/ens.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}') pages"
done

#!/bin/bash
# A data file on a full file system of its own: the free space that counts is that of
# the file system holding the data file (not C:'s), so the save stops before the data
# file is cut. A 300 KB tmpfs holds ADDRESS.FIL and is filled; it is drive D: of the
# full-screen program and a host path of `telvara import -f`. Needs root (mount);
# skipped otherwise.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
DISK="$E2E_DIR/d"
mkdir -p "$DISK"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=300k tmpfs "$DISK" 2>/dev/null; then
    echo "SKIP: mounting a tmpfs needs root"
    exit 77
fi
# The program (which holds the data file open) ends with the tmux server, before the
# file system can go.
unmount() {
    e2e_tmux kill-server >/dev/null 2>&1
    for _ in 1 2 3 4 5 6 7 8 9 10; do umount "$DISK" 2>/dev/null && break; sleep 0.2; done
    e2e_cleanup
}
trap unmount EXIT

"$MKDEMO" "$E2E_SOURCE_DIR/tools/demo-records.txt" "$DISK/ADDRESS.FIL" || e2e_fail "telvara_mkdemo failed"
cp "$DISK/ADDRESS.FIL" "$E2E_DIR/original.bin"
(cd "$E2E_DIR" && "$TELVARA" export -f "$DISK/ADDRESS.FIL" --format vcard4 -o v31.vcf) || e2e_fail "export failed"
dd if=/dev/zero of="$DISK/fill" bs=4k 2>/dev/null
[ "$(stat -f -c %a "$DISK")" = 0 ] || e2e_fail "the tmpfs is not full"

# ---- The full-screen program: D:ADDRESS, one record added, F10 ----------------------
e2e_start TELVARA_DRIVE_D="$DISK"
e2e_open_file "D:ADDRESS"
e2e_wait_row 2 "RECORDS: 31"
e2e_wait_gone "File contains tagged records"
e2e_send F2
e2e_wait_row 22 "ADD"
e2e_type "Zed Zoe"
e2e_send F10
e2e_wait_row 2 "RECORDS: 32"
e2e_send Escape
e2e_wait_row 22 "MAIN"
e2e_send F10
e2e_wait_for "Error writing file to disk."
e2e_expect_eq "$(e2e_wait_exit)" 1 "exit status"
cmp -s "$DISK/ADDRESS.FIL" "$E2E_DIR/original.bin" ||
    e2e_fail "D:ADDRESS.FIL was cut to $(stat -c %s "$DISK/ADDRESS.FIL") bytes"
echo "full-screen program: D:ADDRESS.FIL left whole ($(stat -c %s "$DISK/ADDRESS.FIL") bytes)"

# ---- import -f with the host path on the full file system ---------------------------
status=0
(cd "$E2E_DIR" && "$TELVARA" import -f "$DISK/ADDRESS.FIL" v31.vcf >out 2>err) || status=$?
e2e_expect_eq "$status" 2 "import exit status"
grep -q "disk full" "$E2E_DIR/err" || e2e_fail "import: $(cat "$E2E_DIR/err")"
cmp -s "$DISK/ADDRESS.FIL" "$E2E_DIR/original.bin" ||
    e2e_fail "import cut ADDRESS.FIL to $(stat -c %s "$DISK/ADDRESS.FIL") bytes"
echo "import: ADDRESS.FIL left whole: $(tail -n 1 "$E2E_DIR/err")"
e2e_pass

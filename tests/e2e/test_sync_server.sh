#!/bin/bash
# telvara sync with the real pieces around it: a Radicale CardDAV server on a free
# port of 127.0.0.1 (its storage here, no authentication), an address book made by
# MKCOL, vdirsyncer between the server and the vdir, khard reading the vdir, and the
# phone's part played by PUT and DELETE on the server. The server is stopped by its
# PID at the end, also when a check fails.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

for tool in radicale vdirsyncer khard curl python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        [ -n "${CI:-}" ] && { echo "FAIL: $tool is missing (scripts/ensure-deps.sh installs it)"; exit 1; }
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

RADICALE_PID=
sync_cleanup() {
    [ -n "$RADICALE_PID" ] && kill "$RADICALE_PID" 2>/dev/null && wait "$RADICALE_PID" 2>/dev/null
    e2e_cleanup
}
trap sync_cleanup EXIT

PORT="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
radicale --config "" --server-hosts "127.0.0.1:$PORT" --storage-filesystem-folder "$E2E_DIR/server" \
    --auth-type none --rights-type owner_only --logging-level warning >"$E2E_DIR/radicale.log" 2>&1 &
RADICALE_PID=$!
BOOK="http://127.0.0.1:$PORT/u/book"
for _ in $(seq 100); do
    curl -s -o /dev/null -u u:x "http://127.0.0.1:$PORT/" && break
    sleep 0.1
done
status="$(curl -s -o /dev/null -w '%{http_code}' -u u:x -X MKCOL "$BOOK/" -H 'Content-Type: application/xml' \
    --data '<?xml version="1.0"?><D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>
<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype></D:prop></D:set></D:mkcol>')"
e2e_expect_eq "$status" "201" "MKCOL of the address book"

cat >"$E2E_DIR/vdirsyncer.conf" <<CONF
[general]
status_path = "$E2E_DIR/status/"

[pair book]
a = "book_local"
b = "book_server"
collections = null
conflict_resolution = null

[storage book_local]
type = "filesystem"
path = "$E2E_DIR/vdir/"
fileext = ".vcf"

[storage book_server]
type = "carddav"
url = "$BOOK/"
username = "u"
password = "x"
CONF
cat >"$E2E_DIR/khard.conf" <<CONF
[addressbooks]
[[book]]
path = $E2E_DIR/vdir/

[general]
default_action = list
editor = /bin/false
merge_editor = /bin/false
CONF

tv() { (cd "$E2E_DIR" && "$TELVARA" "$@"); }
vds() { vdirsyncer -c "$E2E_DIR/vdirsyncer.conf" "$@" >>"$E2E_DIR/vdirsyncer.log" 2>&1 ||
    e2e_fail "vdirsyncer $*: $(tail -5 "$E2E_DIR/vdirsyncer.log")"; }
server_count() { curl -s -u u:x "$BOOK/" | grep -c '^BEGIN:VCARD'; }
server_get() { curl -s -f -u u:x "$BOOK/$1" || e2e_fail "GET $1"; }
server_put() {
    local code
    code="$(curl -s -o /dev/null -w '%{http_code}' -u u:x -X PUT -H 'Content-Type: text/vcard' \
        --data-binary "@$2" "$BOOK/$1")"
    case "$code" in 201|204) ;; *) e2e_fail "PUT $1: $code" ;; esac
}
server_delete() {
    [ "$(curl -s -o /dev/null -w '%{http_code}' -u u:x -X DELETE "$BOOK/$1")" = "200" ] || e2e_fail "DELETE $1"
}
card_file() { grep -l "^FN:$1"$'\r'"\$" "$E2E_DIR"/vdir/*.vcf | head -1 | xargs -r basename; }
# record_set NAME OFFSET TEXT: an edit here, of the field at OFFSET of the record NAME.
record_set() {
    python3 - "$E2E_DIR/ADDRESS.FIL" "$@" <<'PY'
import sys
path, name, offset, text = sys.argv[1], sys.argv[2].encode(), int(sys.argv[3]), sys.argv[4].encode()
data = bytearray(open(path, "rb").read())
n = int.from_bytes(data[0:2], "little")
for i in range(n):
    at = 2 + 261 * i
    if data[at:at + 30].rstrip() == name:
        data[at + offset:at + offset + len(text)] = text
        open(path, "wb").write(data)
        sys.exit(0)
sys.exit("no record " + sys.argv[2])
PY
}
# record_delete NAME: a deletion here, the TagList renumbered as telvara does it.
record_delete() {
    python3 - "$E2E_DIR/ADDRESS.FIL" "$1" <<'PY'
import sys
path, name = sys.argv[1], sys.argv[2].encode()
data = open(path, "rb").read()
n = int.from_bytes(data[0:2], "little")
records = [data[2 + 261 * i:2 + 261 * (i + 1)] for i in range(n)]
t_at = 2 + 261 * n
tags = [int.from_bytes(data[t_at + 2 + 2 * i:t_at + 4 + 2 * i], "little")
        for i in range(int.from_bytes(data[t_at:t_at + 2], "little"))] if len(data) > t_at else []
k = [r[:30].rstrip() for r in records].index(name) + 1
records.pop(k - 1)
tags = [t - (t > k) for t in tags if t != k]
out = len(records).to_bytes(2, "little") + b"".join(records) + len(tags).to_bytes(2, "little")
open(path, "wb").write(out + b"".join(t.to_bytes(2, "little") for t in tags))
PY
}

# The first sync: a card for every record, each with a UID that khard takes.
e2e_make_demo
out="$(tv sync vdir)" || e2e_fail "first sync: $out"
e2e_expect_eq "$(tail -1 <<<"$out")" \
    "here: 0 added, 0 changed, 0 removed; there: 31 added, 0 changed, 0 removed; 0 conflicts, 0 unreadable" "first sync"
e2e_expect_eq "$(ls "$E2E_DIR/vdir" | wc -l)" "31" "cards in the vdir"
khard -c "$E2E_DIR/khard.conf" list --parsable >"$E2E_DIR/khard.out" 2>"$E2E_DIR/khard.err" ||
    e2e_fail "khard: $(cat "$E2E_DIR/khard.err")"
e2e_expect_eq "$(wc -l <"$E2E_DIR/khard.out")" "31" "contacts khard lists"
grep -q "Ruth Zimmerman" "$E2E_DIR/khard.out" || e2e_fail "khard lacks Ruth Zimmerman"
grep -qi "uid" "$E2E_DIR/khard.err" && e2e_fail "khard: $(cat "$E2E_DIR/khard.err")"

# vdirsyncer uploads them.
vds discover
vds sync
e2e_expect_eq "$(server_count)" "31" "cards on the server"

# The phone changes a number of Ruth Zimmerman and adds an e-mail address and four
# numbers: the new number comes back, the fifth is reported as not fitting.
ruth="$(card_file "Ruth Zimmerman")"
server_get "$ruth" | sed -e 's/+1-506-555-0112/+1-506-555-0177/' \
    -e 's/^END:VCARD/EMAIL:ruth@example.org\r\nTEL;TYPE=CELL:506-555-0201\r\nTEL;TYPE=WORK:506-555-0202\r\nTEL;TYPE=FAX:506-555-0203\r\nTEL;TYPE=HOME:506-555-0204\r\nEND:VCARD/' \
    >"$E2E_DIR/ruth.vcf"
server_put "$ruth" "$E2E_DIR/ruth.vcf"
vds sync
out="$(tv sync vdir)" || e2e_fail "sync after the server's change: $out"
grep -qx "~here Zimmerman,Ruth: phone 1, phone 2, phone 3, phone 4" <<<"$out" || e2e_fail "change line: $out"
grep -q "Zimmerman,Ruth: number \"506-555-0204\" dropped: only four numbers fit" <<<"$out" || e2e_fail "report: $out"
e2e_expect_eq "$(tv list -p -F name,phone1 | grep Zimmerman)" "Zimmerman,Ruth	(506) 555-0177 H" "number back here"

# An edit here reaches the server with the server's e-mail address and fifth number.
record_set "Zimmerman,Ruth" 221 "Grandma - call on Saturdays            "
out="$(tv sync vdir)" || e2e_fail "sync of the edit here: $out"
grep -qx "~there Zimmerman,Ruth: note" <<<"$out" || e2e_fail "edit here: $out"
vds sync
server_get "$ruth" >"$E2E_DIR/ruth-server.vcf"
for line in "NOTE:Grandma - call on Saturdays" "EMAIL:ruth@example.org" "TEL;TYPE=HOME:506-555-0204" \
    "UID:${ruth%.vcf}"; do
    grep -qF "$line" "$E2E_DIR/ruth-server.vcf" || e2e_fail "server card lacks $line: $(cat "$E2E_DIR/ruth-server.vcf")"
done

# Adds and deletes both ways.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nUID:phone-new-1\r\nFN:Nora Newcombe\r\nN:Newcombe;Nora;;;\r\nTEL;TYPE=CELL:+1 416 555 0150\r\nEND:VCARD\r\n' \
    >"$E2E_DIR/nora.vcf"
server_put "phone-new-1.vcf" "$E2E_DIR/nora.vcf"
server_delete "$(card_file "Owen Lambert")"
vds sync
out="$(tv sync vdir)" || e2e_fail "sync of the server's add and delete: $out"
grep -qx "+here Newcombe,Nora" <<<"$out" || e2e_fail "add there: $out"
grep -qx -- "-here Lambert,Owen" <<<"$out" || e2e_fail "delete there: $out"
tv list -p -F name | grep -q "^Lambert" && e2e_fail "Lambert still here"
[ -n "$(ls "$E2E_DIR/ADDRESS.FIL.sync/removed/")" ] || e2e_fail "no removed card kept"
printf 'First Name,Last Name,Company,Business Phone\r\nHal,Hereford,Here Inc,416-555-0160\r\n' >"$E2E_DIR/new.csv"
tv import new.csv >/dev/null || e2e_fail "import"
record_delete "Quinn,Harriet"
quinn="$(card_file "Harriet Quinn")"
out="$(tv sync vdir)" || e2e_fail "sync of the adds and deletes here: $out"
grep -qx "+there Hereford,Hal" <<<"$out" || e2e_fail "add here: $out"
grep -qx -- "-there Quinn,Harriet" <<<"$out" || e2e_fail "delete here: $out"
vds sync
e2e_expect_eq "$(server_count)" "31" "cards on the server after two adds and two deletes"
curl -s -u u:x "$BOOK/" | grep -q "FN:Hal Hereford" || e2e_fail "Hereford not on the server"
[ "$(curl -s -o /dev/null -w '%{http_code}' -u u:x "$BOOK/$quinn")" = "404" ] || e2e_fail "Quinn still on the server"

# A conflict: the same number changed on both sides. Nothing changes, exit 1; then
# the server's version is preferred.
chen="$(card_file "Wei Chen")"
server_get "$chen" | sed -e 's/\(TEL[^:]*:+1-[0-9]*-555-\)[0-9]*/\10001/' >"$E2E_DIR/chen.vcf"
server_put "$chen" "$E2E_DIR/chen.vcf"
vds sync
record_set "Chen,Wei" 183 "0002"
before="$(md5sum <"$E2E_DIR/ADDRESS.FIL")"
cp "$E2E_DIR/vdir/$chen" "$E2E_DIR/chen-before.vcf"
status=0
out="$(tv sync vdir)" || status=$?
e2e_expect_eq "$status" "1" "exit status of a conflict"
grep -q '^conflict Chen,Wei: phone 1 here ".*0002.*", there ".*0001.*"' <<<"$out" || e2e_fail "conflict line: $out"
e2e_expect_eq "$(md5sum <"$E2E_DIR/ADDRESS.FIL")" "$before" "data file after the conflict"
cmp -s "$E2E_DIR/vdir/$chen" "$E2E_DIR/chen-before.vcf" || e2e_fail "the card changed in the conflict"
out="$(tv sync --prefer there vdir)" || e2e_fail "prefer there: $out"
tv list -p -F name,phone1 | grep -q "^Chen,Wei	.*555-0001" || e2e_fail "the server's number did not win"

# A broken card is named and left; the others sync.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Broken\r\n' >"$E2E_DIR/vdir/broken.vcf"
status=0
tv sync vdir >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
e2e_expect_eq "$status" "1" "exit status with a broken card"
grep -q "vdir/broken.vcf: cannot be read" "$E2E_DIR/err" || e2e_fail "broken card not named: $(cat "$E2E_DIR/err")"
[ -f "$E2E_DIR/vdir/broken.vcf" ] || e2e_fail "the broken card was removed"
rm "$E2E_DIR/vdir/broken.vcf"

# The lock: a data file open in telvara is refused, nothing changed.
record_set "Chen,Wei" 221 "changed while open"
before="$(md5sum <"$E2E_DIR/ADDRESS.FIL")"
e2e_start
e2e_open_file
e2e_wait_row 2 "RECORDS:"
status=0
tv sync vdir >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
e2e_expect_eq "$status" "2" "exit status while the file is open"
grep -q "is open in another telvara" "$E2E_DIR/err" || e2e_fail "no lock message: $(cat "$E2E_DIR/err")"
e2e_expect_eq "$(md5sum <"$E2E_DIR/ADDRESS.FIL")" "$before" "data file while open"
e2e_expect_eq "$(e2e_leave n)" "0" "leaving telvara"
e2e_tmux kill-server
before="$(md5sum <"$E2E_DIR/ADDRESS.FIL")"  # left without its tags

# An emptied side is not taken over without --force.
mkdir "$E2E_DIR/aside"
mv "$E2E_DIR"/vdir/*.vcf "$E2E_DIR/aside/"
status=0
tv sync vdir >"$E2E_DIR/out" 2>"$E2E_DIR/err" || status=$?
e2e_expect_eq "$status" "2" "exit status with an emptied vdir"
grep -q "holds no cards any more" "$E2E_DIR/err" || e2e_fail "no message: $(cat "$E2E_DIR/err")"
e2e_expect_eq "$(md5sum <"$E2E_DIR/ADDRESS.FIL")" "$before" "data file after the refusal"
mv "$E2E_DIR"/aside/*.vcf "$E2E_DIR/vdir/"
out="$(tv sync vdir)" || e2e_fail "sync after the cards came back: $out"
grep -qx "~there Chen,Wei: note" <<<"$out" || e2e_fail "the edit made while open: $out"

# SIGKILL during a first sync of 1000 records, at several moments, then a whole run:
# 1000 cards, 1000 records, no duplicate, and a no-op after it.
"$MKDEMO" "$E2E_SOURCE_DIR/tools/demo-records.txt" "$E2E_DIR/BIG.FIL" 1000 || e2e_fail "mkdemo 1000"
cut_short=0
for delay in 0.005 0.01 0.02 0.04 0.08; do
    rm -rf "$E2E_DIR/big" "$E2E_DIR/BIG.FIL.sync"
    (cd "$E2E_DIR" && exec "$TELVARA" sync -f BIG.FIL big >/dev/null 2>&1) &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cards="$(ls "$E2E_DIR/big" 2>/dev/null | grep -c '\.vcf$')"
    [ ! -f "$E2E_DIR/BIG.FIL.sync/state" ] && cut_short=$((cut_short + 1))
    out="$(tv sync -f BIG.FIL big)" || e2e_fail "whole run after a kill at $delay s ($cards cards): $out"
    e2e_expect_eq "$(ls "$E2E_DIR/big" | grep -c '\.vcf$')" "1000" "cards after a kill at $delay s ($cards before)"
    e2e_expect_eq "$(tv list -f BIG.FIL -p -F name | wc -l)" "1000" "records after a kill at $delay s"
    e2e_expect_eq "$(cat "$E2E_DIR"/big/*.vcf | grep '^UID:' | sort | uniq -d | wc -l)" "0" "duplicate UIDs"
    grep -q '^+here' <<<"$out" && e2e_fail "a card written before the kill came back as a new record: $out"
    out="$(tv sync -f BIG.FIL big)"
    e2e_expect_eq "$(tail -1 <<<"$out")" \
        "here: 0 added, 0 changed, 0 removed; there: 0 added, 0 changed, 0 removed; 0 conflicts, 0 unreadable" \
        "the run after the whole run"
done
echo "runs killed before their state was written: $cut_short of 5"
e2e_pass

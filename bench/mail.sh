#!/usr/bin/env bash
# Listing an in-box of COUNT messages (default 1000) over IMAPS: the program's mail client (the
# mail process over vmime, our certificate check, one sign-in per listing) beside Python's
# imaplib asking the same server for the same items (UID, FLAGS, ENVELOPE, BODYSTRUCTURE).
# Both run against the loopback dovecot of tests/support/mailservers.py. Best of BENCH_RUNS
# (default 3).
#
#   bench/mail.sh BUILD-DIR [COUNT]
#
# BUILD-DIR holds Lumora4/lumora-mail and bench/mail_list_bench (ninja lumora-mail mail_list_bench).
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1/bench/mail_list_bench" ]; then
  echo "usage: $0 BUILD-DIR [COUNT]" >&2
  exit 2
fi
BUILD=$(realpath "$1")
COUNT="${2:-1000}"
RUNS="${BENCH_RUNS:-3}"
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumora-mail-bench-XXXXXX")
chmod 755 "$WORK"
exec 3> >(/usr/bin/python3 "$HERE/../tests/support/mailservers.py" "$WORK/servers" > "$WORK/servers.json")
trap 'exec 3>&-; sleep 1; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do [ -s "$WORK/servers.json" ] && break; sleep 0.1; done
read -r PORT CA PASSWORD < <(/usr/bin/python3 -c '
import json, sys; c = json.load(open(sys.argv[1])); print(c["ports"]["imaps"], c["ca"], c["users"]["ann"])' "$WORK/servers.json")

# COUNT messages like the ones people send: a short text and a small attachment.
/usr/bin/python3 - "$WORK/servers/mail/ann/Maildir" "$COUNT" <<'PY'
import os, sys, base64
box, count = sys.argv[1], int(sys.argv[2])
stat = os.stat(box)
for i in range(count):
    body = ("From: Bob Example <bob@example.test>\r\nTo: ann@example.test\r\nSubject: Pictures %d\r\n"
            "Date: Mon, 7 Dec 2026 09:%02d:03 +0100\r\nMIME-Version: 1.0\r\n"
            "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\n"
            "Here they are.\r\n--b\r\nContent-Type: image/jpeg\r\nContent-Disposition: attachment; "
            "filename=p%d.jpg\r\nContent-Transfer-Encoding: base64\r\n\r\n%s\r\n--b--\r\n"
            % (i, i % 60, i, base64.b64encode(os.urandom(3000)).decode()))
    path = os.path.join(box, "new", "%010d.M%dP1.bench" % (1700000000 + i, i))
    with open(path, "w") as f:
        f.write(body)
    os.chown(path, stat.st_uid, stat.st_gid)
PY

read -r OURS LISTED < <("$BUILD/bench/mail_list_bench" "$BUILD/Lumora4/lumora-mail" "$PORT" "$CA" ann "$PASSWORD" "$RUNS")
PEER=$(/usr/bin/python3 - "$PORT" "$CA" "$PASSWORD" "$RUNS" <<'PY'
import imaplib, ssl, sys, time
port, ca, password, runs = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
best = None
for _ in range(runs):
    start = time.monotonic()
    m = imaplib.IMAP4_SSL("127.0.0.1", port, ssl_context=ssl.create_default_context(cafile=ca))
    m.login("ann", password)
    m.select("INBOX", readonly=True)
    m.fetch("1:*", "(UID FLAGS)")
    typ, data = m.fetch("1:*", "(UID FLAGS ENVELOPE BODYSTRUCTURE)")
    m.logout()
    ms = (time.monotonic() - start) * 1000
    best = ms if best is None else min(best, ms)
print(int(best))
PY
)
echo "Listing $LISTED of $COUNT messages over IMAPS, best of $RUNS:"
echo "  Lumora (mail process, vmime): $OURS ms"
echo "  Python imaplib, same items:   $PEER ms"
/usr/bin/python3 -c "import sys; print('  ratio Lumora / imaplib: %.2f' % (int(sys.argv[1]) / max(1, int(sys.argv[2]))))" "$OURS" "$PEER"

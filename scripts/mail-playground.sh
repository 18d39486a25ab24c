#!/usr/bin/env bash
# Mail servers on this machine for trying Lumora's e-mail by hand: dovecot (IMAP, POP3) and an
# SMTP sink that delivers into dovecot's mailboxes, users ann and bob, fixed ports. Stop with
# Ctrl+C. Everything lives in one folder (default /tmp/lumora-mail-playground).
#
# In Lumora, Options > "EMail Account...":
#   outgoing 127.0.0.1 port 10587 STARTTLS (or 10465 TLS), user ann, password ann-password
#   incoming IMAP 127.0.0.1 port 10993 TLS (or 10143 STARTTLS; POP3 10995 TLS, 10110 STARTTLS)
#   Extra Trusted Certificate: FOLDER/certs/root.pem (the playground's own authority)
# Mail to bob@example.test lands in bob's in-box; sign in as bob (bob-password) to read it.
set -euo pipefail
folder="${1:-/tmp/lumora-mail-playground}"
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
rm -rf "$folder"
mkdir -p "$folder"
echo "Starting the mail servers in $folder (Ctrl+C stops them) ..."
exec /usr/bin/python3 tests/support/mailservers.py "$folder" --fixed-ports

#!/usr/bin/python3
"""An SMTP server for the mail tests and the playground.

Every message it accepts goes, byte for byte as the client sent it, into the Maildir of each
recipient's user (ROOT/USER/Maildir/new), where dovecot serves it over IMAP and POP3. Each
connection, sign-in and message is one JSON line in the log, so tests can tell what the
client did on the wire (did it send AUTH in plain text? how many envelope recipients?).

Recipients whose address starts with "reject" get 550; every other recipient is accepted
(addresses of unknown users are logged and dropped).

Listeners, one --listen each: NAME:MODE:PORT[:CHAIN:KEY]
  MODE starttls  STARTTLS offered, AUTH only after it
  MODE tls       TLS from the first byte (SMTPS)
  MODE plain     no STARTTLS at all, AUTH offered in the clear (a badly set-up server)
"""
import argparse
import json
import os
import signal
import ssl
import sys
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

_log_lock = threading.Lock()
_counter = 0


def encrypted(server):
    return getattr(server, "implicit_tls", False) or getattr(server, "_tls_protocol", None) is not None


def log_event(path, event):
    event["time"] = time.time()
    with _log_lock:
        with open(path, "a", encoding="utf-8") as f:
            f.write(json.dumps(event) + "\n")


def read_users(path):
    users = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                name, password = line.split(":", 1)
                users[name] = password
    return users


def deliver(root, user, data, owner):
    """Maildir delivery: write into tmp/, then rename into new/."""
    global _counter
    box = os.path.join(root, user, "Maildir")
    if not os.path.isdir(os.path.join(box, "new")):
        return None
    with _log_lock:
        _counter += 1
        name = "%d.M%dP%dQ%d.lumora-sink" % (int(time.time()), time.time_ns() % 1000000, os.getpid(), _counter)
    tmp = os.path.join(box, "tmp", name)
    with open(tmp, "wb") as f:
        f.write(data)
    if owner is not None:
        os.chown(tmp, owner[0], owner[1])
    final = os.path.join(box, "new", name)
    os.rename(tmp, final)
    return final


class Handler:
    def __init__(self, name, args, users, owner):
        self.name = name
        self.args = args
        self.users = users
        self.owner = owner

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("reject"):
            log_event(self.args.log, {"event": "rejected", "listener": self.name, "rcpt": address})
            return "550 5.1.1 <%s>: Recipient address rejected: no such mailbox here" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        data = envelope.original_content
        stored = []
        for rcpt in envelope.rcpt_tos:
            user = rcpt.split("@", 1)[0]
            if user in self.users:
                path = deliver(self.args.maildirs, user, data, self.owner)
                if path:
                    stored.append(path)
        log_event(self.args.log, {
            "event": "message", "listener": self.name, "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos, "size": len(data), "stored": stored,
            "tls": encrypted(server),
        })
        return "250 Message accepted for delivery"


class LoggingSMTP(SMTP):
    """Logs every AUTH command, whatever comes of it, with whether the link was encrypted."""

    def __init__(self, handler, listener, log, implicit_tls, **kwargs):
        super().__init__(handler, **kwargs)
        self._listener = listener
        self._log = log
        self.implicit_tls = implicit_tls

    async def smtp_AUTH(self, arg):
        log_event(self._log, {"event": "auth-command", "listener": self._listener,
                              "tls": encrypted(self),
                              "mechanism": (arg or "").split(" ")[0]})
        return await super().smtp_AUTH(arg)


class LoggingController(Controller):
    def __init__(self, handler, listener, log, **kwargs):
        self._listener = listener
        self._log = log
        self.ready = False
        self.implicit_tls = kwargs.get("ssl_context") is not None
        super().__init__(handler, **kwargs)

    def factory(self):
        # One call per connection; the controller's own start-up probe is not logged.
        if self.ready:
            log_event(self._log, {"event": "connect", "listener": self._listener})
        return LoggingSMTP(self.handler, self._listener, self._log, self.implicit_tls, **self.SMTP_kwargs)


def server_context(chain, key):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(chain, key)
    return ctx


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--users", required=True, help="file of user:password lines")
    parser.add_argument("--maildirs", required=True, help="folder holding USER/Maildir")
    parser.add_argument("--log", required=True)
    parser.add_argument("--owner", help="uid:gid given to delivered files")
    parser.add_argument("--listen", action="append", default=[])
    args = parser.parse_args()

    users = read_users(args.users)
    owner = tuple(int(v) for v in args.owner.split(":")) if args.owner else None

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and users.get(auth_data.login.decode()) == auth_data.password.decode()
        log_event(args.log, {"event": "auth", "user": auth_data.login.decode() if isinstance(auth_data, LoginPassword)
                             else None, "ok": ok, "tls": encrypted(server)})
        return AuthResult(success=ok, handled=False)

    controllers = []
    for spec in args.listen:
        parts = spec.split(":")
        name, mode, port = parts[0], parts[1], int(parts[2])
        # With TLS from the first byte every AUTH is encrypted; aiosmtpd only knows STARTTLS.
        kwargs = dict(hostname=args.host, port=port, authenticator=authenticate, auth_require_tls=(mode == "starttls"),
                      ready_timeout=10)
        if mode in ("starttls", "tls"):
            ctx = server_context(parts[3], parts[4])
            if mode == "tls":
                kwargs["ssl_context"] = ctx
            else:
                kwargs["tls_context"] = ctx
        controller = LoggingController(Handler(name, args, users, owner), name, args.log, **kwargs)
        controller.start()
        controller.ready = True
        controllers.append(controller)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    print("ready", flush=True)
    while not stop.wait(0.5):
        pass
    for controller in controllers:
        controller.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Loopback mail servers for the tests and for trying the program by hand.

    mailservers.py DIR [--fixed-ports]

makes, inside DIR, a test certificate authority (openssl), the users ann and bob with their
Maildirs, a dovecot configuration (IMAP, IMAPS, POP3, POP3S) and starts dovecot and the SMTP
sink (mailsink.py). When every port answers it prints one JSON line describing the set and
waits; it stops both servers, by their process ids, when its standard input closes or when
it gets SIGTERM or SIGINT. A missing server program fails naming its Debian package.

Certificates (certs/): root.pem is the authority to trust; the servers use a leaf for
localhost and 127.0.0.1 signed by an intermediate. Extra SMTPS listeners serve deliberately
bad chains: "forged" (a leaf signed by a look-alike of the intermediate, sent with the real
intermediate), "selfsigned" (a certificate nobody vouches for) and "wronghost" (a valid
chain for mail.example.test). Dovecot also listens on 127.0.0.2, a name its certificate
does not carry.
"""
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
USERS = {"ann": "ann-password", "bob": "bob-password"}
FIXED_PORTS = {"imap": 10143, "imaps": 10993, "pop3": 10110, "pop3s": 10995, "smtp_starttls": 10587,
               "smtps": 10465, "smtp_plain": 10025, "smtps_forged": 10466, "smtps_selfsigned": 10467,
               "smtps_wronghost": 10468}


def fail(text):
    print(json.dumps({"error": text}), flush=True)
    sys.exit(1)


def need(program, package):
    path = shutil.which(program) or (program if os.path.exists(program) else None)
    if not path:
        fail("%s is missing: install the Debian package %s (scripts/install-deps.sh)" % (program, package))
    return path


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class Certs:
    """A small PKI made with the openssl command: root, intermediate, leaves."""

    def __init__(self, folder, openssl):
        self.dir = folder
        self.openssl = openssl
        os.makedirs(folder, exist_ok=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def key(self, name):
        run(self.openssl, "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
            "-out", self.path(name + ".key"))

    def ext(self, name, text):
        with open(self.path(name + ".ext"), "w") as f:
            f.write(text)

    def self_signed(self, name, subject, ext):
        self.key(name)
        self.ext(name, ext)
        run(self.openssl, "req", "-new", "-x509", "-key", self.path(name + ".key"), "-out", self.path(name + ".pem"),
            "-days", "3650", "-subj", subject, "-extensions", "v3", "-config", self.path(name + ".ext"))

    def signed(self, name, subject, ext, issuer):
        self.key(name)
        self.ext(name, ext)
        key = self.path(name + ".key")
        run(self.openssl, "req", "-new", "-key", key, "-out", self.path(name + ".csr"), "-subj", subject)
        run(self.openssl, "x509", "-req", "-in", self.path(name + ".csr"), "-out", self.path(name + ".pem"),
            "-CA", self.path(issuer + ".pem"), "-CAkey", self.path(issuer + ".key"), "-set_serial",
            str(int(time.time() * 1000) % 2**31 + len(name)), "-days", "3650", "-extfile", self.path(name + ".ext"),
            "-extensions", "v3")

    def chain(self, name, *parts):
        with open(self.path(name), "wb") as out:
            for p in parts:
                with open(self.path(p), "rb") as f:
                    out.write(f.read())

    def make(self):
        ca = "[req]\ndistinguished_name=dn\n[dn]\n[v3]\nbasicConstraints=critical,CA:TRUE\n" \
             "keyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash\n"
        inter = "[v3]\nbasicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n" \
                "subjectKeyIdentifier=hash\n"

        def leaf(names):
            return "[req]\ndistinguished_name=dn\n[dn]\n[v3]\nbasicConstraints=critical,CA:FALSE\n" \
                   "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n" % names

        local = "DNS:localhost,IP:127.0.0.1"
        self.self_signed("root", "/O=Lumora Tests/CN=Lumora Test Root CA", ca)
        self.signed("intermediate", "/O=Lumora Tests/CN=Lumora Test Intermediate CA", inter, "root")
        self.signed("server", "/O=Lumora Tests/CN=localhost", leaf(local), "intermediate")
        self.chain("server-chain.pem", "server.pem", "intermediate.pem")
        # The look-alike: the intermediate's name and key identifier, another key, vouched for
        # by nobody. A check that matches issuers by name and identifier, not by signature,
        # takes its leaf for one of the intermediate's.
        ski = subprocess.run([self.openssl, "x509", "-in", self.path("intermediate.pem"), "-noout", "-ext",
                              "subjectKeyIdentifier"], check=True, capture_output=True, text=True).stdout
        ski = ski.strip().splitlines()[-1].strip()
        self.self_signed("lookalike", "/O=Lumora Tests/CN=Lumora Test Intermediate CA",
                         ca.replace("subjectKeyIdentifier=hash", "subjectKeyIdentifier=" + ski))
        self.signed("forged", "/O=Lumora Tests/CN=localhost", leaf(local), "lookalike")
        self.chain("forged-chain.pem", "forged.pem", "intermediate.pem")
        self.self_signed("selfsigned", "/O=Somebody/CN=localhost", leaf(local))
        self.chain("selfsigned-chain.pem", "selfsigned.pem")
        self.signed("wronghost", "/O=Lumora Tests/CN=mail.example.test", leaf("DNS:mail.example.test"),
                    "intermediate")
        self.chain("wronghost-chain.pem", "wronghost.pem", "intermediate.pem")


def free_ports(names):
    """Ports free on both 127.0.0.1 and 127.0.0.2, held until all are chosen."""
    held, ports = [], {}
    for name in names:
        while True:
            a = socket.socket()
            a.bind(("127.0.0.1", 0))
            port = a.getsockname()[1]
            b = socket.socket()
            try:
                b.bind(("127.0.0.2", port))
            except OSError:
                a.close()
                b.close()
                continue
            held += [a, b]
            ports[name] = port
            break
    for s in held:
        s.close()
    return ports


def wait_port(port, process, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if process.poll() is not None:
            fail("%s stopped at start-up (exit %s); see its log" % (what, process.returncode))
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.02)
    fail("%s does not answer on port %d" % (what, port))


def dovecot_config(base, ports, identities):
    login_user, internal_user, mail_uid, mail_gid = identities
    chroot = "" if os.getuid() != 0 else "login"
    return """# Written by tests/support/mailservers.py
base_dir = {base}/run
state_dir = {base}/state
instance_name = lumora-{pid}
log_path = {base}/dovecot.log
protocols = imap pop3
listen = 127.0.0.1, 127.0.0.2
ssl = yes
ssl_cert = <{base}/certs/server-chain.pem
ssl_key = <{base}/certs/server.key
ssl_dh = </usr/share/dovecot/dh.pem
ssl_min_protocol = TLSv1.2
disable_plaintext_auth = no
auth_mechanisms = plain login
# Tests try wrong passwords on purpose; they need not wait for the answer.
auth_failure_delay = 0
default_login_user = {login_user}
default_internal_user = {internal_user}
first_valid_uid = 0
mail_location = maildir:{base}/mail/%n/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%n {base}/dovecot.passwd
}}
userdb {{
  driver = static
  args = uid={mail_uid} gid={mail_gid} home={base}/mail/%n
}}
service imap-login {{
  chroot = {chroot}
  inet_listener imap {{
    port = {imap}
  }}
  inet_listener imaps {{
    port = {imaps}
    ssl = yes
  }}
}}
service pop3-login {{
  chroot = {chroot}
  inet_listener pop3 {{
    port = {pop3}
  }}
  inet_listener pop3s {{
    port = {pop3s}
    ssl = yes
  }}
}}
service anvil {{
  unix_listener anvil-auth-penalty {{
    mode = 0
  }}
}}
service stats {{
  unix_listener stats-reader {{
    mode = 0666
  }}
  unix_listener stats-writer {{
    mode = 0666
  }}
}}
""".format(base=base, pid=os.getpid(), login_user=login_user, internal_user=internal_user, mail_uid=mail_uid,
           mail_gid=mail_gid, chroot=chroot, **ports)


def identities():
    """Dovecot refuses to serve mail as root: as root the mail belongs to nobody."""
    if os.getuid() != 0:
        me = pwd.getpwuid(os.getuid()).pw_name
        return me, me, os.getuid(), os.getgid()
    for name in ("dovenull", "dovecot"):
        try:
            pwd.getpwnam(name)
        except KeyError:
            fail("the user %s is missing: reinstall the Debian package dovecot-core" % name)
    nobody = pwd.getpwnam("nobody")
    return "dovenull", "dovecot", nobody.pw_uid, nobody.pw_gid


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    base = os.path.abspath(sys.argv[1])
    fixed = "--fixed-ports" in sys.argv[2:]
    openssl = need("openssl", "openssl")
    dovecot = need("/usr/sbin/dovecot", "dovecot-imapd")
    for binary, package in (("/usr/lib/dovecot/imap", "dovecot-imapd"), ("/usr/lib/dovecot/pop3", "dovecot-pop3d")):
        need(binary, package)
    try:
        import aiosmtpd  # noqa: F401
    except ImportError:
        fail("aiosmtpd is missing: install the Debian package python3-aiosmtpd")
    if not os.path.exists("/usr/share/dovecot/dh.pem"):
        fail("/usr/share/dovecot/dh.pem is missing: reinstall the Debian package dovecot-core")

    os.makedirs(base, exist_ok=True)
    os.chmod(base, 0o755)
    if os.getuid() == 0:
        # Dovecot's own users must reach the folder.
        parent = os.path.dirname(base)
        while parent != "/":
            if not os.stat(parent).st_mode & 0o001:
                fail("dovecot's users cannot enter %s: give it o+x or start in another folder" % parent)
            parent = os.path.dirname(parent)
    Certs(os.path.join(base, "certs"), openssl).make()
    login_user, internal_user, uid, gid = ids = identities()
    with open(os.path.join(base, "dovecot.passwd"), "w") as f:
        for user, password in USERS.items():
            # nodelay: no waiting after a wrong password (see auth_failure_delay).
            f.write("%s:{PLAIN}%s::::::nodelay=y\n" % (user, password))
    os.chmod(os.path.join(base, "dovecot.passwd"), 0o644)
    with open(os.path.join(base, "sink.users"), "w") as f:
        for user, password in USERS.items():
            f.write("%s:%s\n" % (user, password))
    mail = os.path.join(base, "mail")
    for user in USERS:
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(mail, user, "Maildir", sub), exist_ok=True)
    for root, dirs, _ in os.walk(mail):
        for d in [root] + [os.path.join(root, x) for x in dirs]:
            os.chown(d, uid, gid)
    ports = dict(FIXED_PORTS) if fixed else free_ports(FIXED_PORTS.keys())
    conf = os.path.join(base, "dovecot.conf")
    with open(conf, "w") as f:
        f.write(dovecot_config(base, ports, ids))

    children = []

    def stop(*_):
        for p in children:
            if p.poll() is None:
                p.terminate()
        for p in children:
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    log = open(os.path.join(base, "dovecot.stderr"), "w")
    children.append(subprocess.Popen([dovecot, "-F", "-c", conf], stdin=subprocess.DEVNULL, stdout=log, stderr=log))
    certs = os.path.join(base, "certs")
    listen = [
        "smtp_starttls:starttls:%d:%s/server-chain.pem:%s/server.key" % (ports["smtp_starttls"], certs, certs),
        "smtps:tls:%d:%s/server-chain.pem:%s/server.key" % (ports["smtps"], certs, certs),
        "smtp_plain:plain:%d" % ports["smtp_plain"],
        "smtps_forged:tls:%d:%s/forged-chain.pem:%s/forged.key" % (ports["smtps_forged"], certs, certs),
        "smtps_selfsigned:tls:%d:%s/selfsigned-chain.pem:%s/selfsigned.key" % (ports["smtps_selfsigned"], certs, certs),
        "smtps_wronghost:tls:%d:%s/wronghost-chain.pem:%s/wronghost.key" % (ports["smtps_wronghost"], certs, certs),
    ]
    sink_cmd = ["/usr/bin/python3", os.path.join(HERE, "mailsink.py"), "--users", os.path.join(base, "sink.users"),
                "--maildirs", mail, "--log", os.path.join(base, "sink.log")]
    if os.getuid() == 0:
        sink_cmd += ["--owner", "%d:%d" % (uid, gid)]
    for spec in listen:
        sink_cmd += ["--listen", spec]
    sink_log = open(os.path.join(base, "sink.stderr"), "w")
    children.append(subprocess.Popen(sink_cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=sink_log))

    for name in ("imap", "imaps", "pop3", "pop3s"):
        wait_port(ports[name], children[0], "dovecot")
    # The sink says when every listener is up; probing its ports would show in its log.
    if children[1].stdout.readline().strip() != b"ready":
        fail("mailsink.py stopped at start-up; see %s" % os.path.join(base, "sink.stderr"))

    print(json.dumps({"ports": ports, "base": base, "ca": os.path.join(certs, "root.pem"), "users": USERS,
                      "maildirs": mail, "sink_log": os.path.join(base, "sink.log"),
                      "pids": [p.pid for p in children]}), flush=True)
    if fixed:
        # By hand: until Ctrl+C or SIGTERM.
        while True:
            signal.pause()
    # Until the caller goes away: its standard input closes even when it crashes.
    try:
        while sys.stdin.read(4096):
            pass
    except (OSError, ValueError):
        signal.pause()
    stop()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# A small SMTP server for the e-mail tests: login required (user "escritorio", password
# "certa"), recipients at "recusa.example" refused, every message received written to
# OUT_DIR/N.eml; only AUTH PLAIN offered. Prints its port once it listens, then runs until stdin closes.
import os, socket, sys
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

out_dir = sys.argv[1]

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == b"escritorio" and auth_data.password == b"certa"
    return AuthResult(success=ok, handled=False)

class Handler:
    count = 0
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@recusa.example"):
            return "550 5.1.1 Destinatario desconhecido"
        envelope.rcpt_tos.append(address)
        return "250 OK"
    async def handle_DATA(self, server, session, envelope):
        Handler.count += 1
        with open(os.path.join(out_dir, "%d.eml" % Handler.count), "wb") as f:
            f.write(envelope.content)
        return "250 Message accepted"

probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticator,
                        auth_required=True, auth_require_tls=False,
                        auth_exclude_mechanism=["LOGIN"])
controller.start()
print(port, flush=True)
sys.stdin.read()
controller.stop()

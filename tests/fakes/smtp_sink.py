#!/usr/bin/env python3
"""SMTP sink for tests: listens on 127.0.0.1 on a free port, stores every accepted message in a folder.

Usage: smtp_sink.py FOLDER [--security plain|starttls|smtps] [--user U --password P] [--refuse ADDRESS]...

With starttls or smtps it makes a self-signed certificate for 127.0.0.1 and localhost (FOLDER/cert.pem) with
openssl. Once listening it prints "PORT <n>" on a line of its own. Each message is written as NNNN.eml (the bytes
received) with NNNN.env beside it (lines "from <address>", "to <address>", "auth <login>"); both appear whole,
the .env last. Stops on SIGTERM.
"""
import argparse
import asyncio
import logging
import os
import signal
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


def write_whole(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


class Handler:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = {address.lower() for address in refused}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%04d" % self.count)
        write_whole(base + ".eml", envelope.original_content or envelope.content)
        lines = ["from " + (envelope.mail_from or "")]
        lines += ["to " + address for address in envelope.rcpt_tos]
        if isinstance(session.auth_data, LoginPassword):
            lines.append("auth " + session.auth_data.login.decode("utf-8", "replace"))
        write_whole(base + ".env", ("\n".join(lines) + "\n").encode("utf-8"))
        return "250 Message accepted"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--security", choices=["plain", "starttls", "smtps"], default="plain")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--refuse", action="append", default=[])
    options = parser.parse_args()
    # With implicit TLS the whole session is encrypted: the library's warning about AUTH without STARTTLS does
    # not apply.
    warnings.filterwarnings("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    os.makedirs(options.folder, exist_ok=True)

    context = make_certificate(options.folder) if options.security != "plain" else None
    authenticator = None
    if options.user:
        def authenticator(server, session, envelope, mechanism, data):
            if not isinstance(data, LoginPassword):
                return AuthResult(success=False, handled=False)
            ok = (data.login.decode("utf-8", "replace") == options.user
                  and data.password.decode("utf-8", "replace") == options.password)
            return AuthResult(success=ok, auth_data=data)

    handler = Handler(options.folder, options.refuse)

    def factory():
        return SMTP(handler,
                    hostname="sink.test",
                    tls_context=context if options.security == "starttls" else None,
                    require_starttls=options.security == "starttls",
                    authenticator=authenticator,
                    auth_required=bool(options.user),
                    auth_require_tls=options.security == "starttls")

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, "127.0.0.1", 0,
                           ssl=context if options.security == "smtps" else None))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.add_signal_handler(signal.SIGINT, loop.stop)
    try:
        loop.run_forever()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

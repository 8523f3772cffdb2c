"""A pyftpdlib server on 127.0.0.1 for the tests: prints "PORT <n>" once it listens.

Options: --port (0 picks a free one), --root, --user/--password, --tls CERT KEY (explicit TLS
required on control and data), --active-only (PASV and EPSV refused), --rate BYTES (uploads
throttled to that many bytes a second), --send-rate BYTES (downloads likewise), --perm (the
user's pyftpdlib permissions), --gap-log FILE (appends, for every passive data connection, the
milliseconds from the passive reply to the client's connection).
"""
import argparse
import logging
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, PassiveDTP, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="ftpuser")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--active-only", action="store_true")
    parser.add_argument("--rate", type=int, default=0)
    parser.add_argument("--send-rate", type=int, default=0)
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--gap-log")
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)

    base = FTPHandler
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base = TLS_FTPHandler

        class SecureData(TLS_DTPHandler):
            # pyftpdlib 1.5.7 drops a data connection whose TLS handshake arrives before the
            # transfer command, as libcurl sends it; later releases wait for it.
            def readable(self):
                return self._ssl_accepting or super().readable()

    class Handler(base):
        if args.active_only:
            def ftp_PASV(self, line):
                self.respond("502 Passive mode not allowed here.")

            def ftp_EPSV(self, line):
                self.respond("502 Passive mode not allowed here.")

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)
    Handler.authorizer = authorizer
    Handler.banner = "pyftpdlib ready."
    if args.tls:
        Handler.certfile = args.tls[0]
        Handler.keyfile = args.tls[1]
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.dtp_handler = SecureData
    if args.rate or args.send_rate:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.rate
        dtp.write_limit = args.send_rate
        Handler.dtp_handler = dtp

    if args.gap_log:
        class TimedPassive(PassiveDTP):
            # The listener replies 227/229 while it is made; the connection arrives later.
            def __init__(self, cmd_channel, extmode=False):
                self.opened = time.monotonic()
                super().__init__(cmd_channel, extmode)

            def handle_accepted(self, sock, addr):
                with open(args.gap_log, "a") as log:
                    log.write("%.1f\n" % ((time.monotonic() - self.opened) * 1000))
                super().handle_accepted(sock, addr)

        Handler.passive_dtp = TimedPassive

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

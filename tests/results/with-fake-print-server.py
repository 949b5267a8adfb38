#!/usr/bin/env python3
"""Runs a command against a fake print server on the loopback that takes
connections but keeps the program waiting:

  with-fake-print-server.py silent COMMAND...   reads every request, never answers
  with-fake-print-server.py late   COMMAND...   answers every request 20 s late

The command sees CUPS_SERVER (the server's address) and MAPOVNIK_PRINT_SERVER
(the mode). Its exit status is the command's."""

import os
import socket
import subprocess
import sys
import threading
import time

LATE_SECONDS = 20


def serve(connection, mode):
    with connection:
        connection.settimeout(None)
        try:
            if mode == "silent":
                while connection.recv(65536):
                    pass
                return
            while True:
                request = b""
                while b"\r\n\r\n" not in request:
                    chunk = connection.recv(65536)
                    if not chunk:
                        return
                    request += chunk
                time.sleep(LATE_SECONDS)
                connection.sendall(b"HTTP/1.1 503 Service Unavailable\r\n"
                                   b"Content-Length: 0\r\n\r\n")
        except OSError:
            return


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("silent", "late"):
        sys.stderr.write(__doc__)
        return 2
    mode = sys.argv[1]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    def accept():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=serve, args=(connection, mode), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    environment = dict(os.environ)
    environment["CUPS_SERVER"] = "127.0.0.1:%d" % listener.getsockname()[1]
    environment["MAPOVNIK_PRINT_SERVER"] = mode
    # The user's own default printer must not lead elsewhere.
    environment.pop("PRINTER", None)
    environment.pop("LPDEST", None)
    return subprocess.call(sys.argv[2:], env=environment)


if __name__ == "__main__":
    sys.exit(main())

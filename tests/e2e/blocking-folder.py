#!/usr/bin/python3
# A folder that stops answering, as a school's share does when its server
# hangs: a FUSE file system at the mount point given, on which every request
# (looking at the folder, listing it, opening anything) waits for ever.
# Mounting needs /dev/fuse and root. SIGTERM ends it at once (its default
# action: a Python handler would never run while FUSE's loop holds the
# interpreter); unmount the folder after it.
#
# Usage: blocking-folder.py MOUNTPOINT
import signal
import sys
import threading

from fusepy import FUSE, Operations


class Blocking(Operations):
    def __call__(self, op, *args):
        # Every request of every kind: no answer, ever.
        threading.Event().wait()


def main():
    signal.signal(signal.SIGTERM, signal.SIG_DFL)
    FUSE(Blocking(), sys.argv[1], foreground=True, nothreads=False, allow_other=True)


if __name__ == "__main__":
    main()

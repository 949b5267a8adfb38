#!/usr/bin/env python3
"""Gives an MSI made by wixl the same bytes from the same sources.

    msi-stamp.py PACKAGE.msi PACKAGE-CODE EPOCH

wixl 0.101 stamps its summary information with the time of the build and a
random package code, whatever the source asks. This replaces, in place, the
package code (the summary's revision number, a braced GUID of the same
length) with PACKAGE-CODE and the creation and last-saved times with EPOCH
(seconds since 1970), leaving every other byte as it is.
"""
import re
import struct
import sys
import time

path, package_code, epoch = sys.argv[1], sys.argv[2].upper(), int(sys.argv[3])
if not re.fullmatch(r'\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\}', package_code):
    sys.exit(f'msi-stamp.py: not a braced GUID: {package_code}')
data = bytearray(open(path, 'rb').read())

# FILETIME: 100 ns since 1601.
def filetime(seconds):
    return (seconds + 11644473600) * 10000000

# The summary's times are VT_FILETIME (64) values near the time of the
# build: the only ones in the file within a day of now.
now = filetime(int(time.time()))
day = 86400 * 10000000
stamped = 0
for match in re.finditer(rb'\x40\x00\x00\x00(.{8})', bytes(data), re.S):
    (value,) = struct.unpack('<Q', match.group(1))
    if abs(value - now) < day:
        data[match.start(1):match.end(1)] = struct.pack('<Q', filetime(epoch))
        stamped += 1
if stamped != 2:
    sys.exit(f'msi-stamp.py: {stamped} summary times in {path}, not 2')

# The revision number: VT_LPSTR (30), its length (39 with the NUL), the GUID.
codes = list(re.finditer(rb'\x1e\x00\x00\x00\x27\x00\x00\x00(\{[0-9A-F-]{36}\})\x00', bytes(data)))
if len(codes) != 1:
    sys.exit(f'msi-stamp.py: {len(codes)} package codes in {path}, not 1')
data[codes[0].start(1):codes[0].end(1)] = package_code.encode('ascii')
open(path, 'wb').write(data)

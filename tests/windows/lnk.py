#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) points to, one "field=value" a line:

    target=C:\\...\\program.exe      (LinkInfo's local base path)
    arguments=...
    workdir=...
    icon=C:\\...\\program.ico
    icon_index=0

after the Shell Link Binary File Format ([MS-SHLLINK]). Fails with a message
on a file that is no shortcut or has no local target.
"""
import struct
import sys

LINK_CLSID = bytes.fromhex('0114020000000000c000000000000046')

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80

VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


def c_string(data, offset, unicode):
    if unicode:
        end = offset
        while data[end:end + 2] != b'\0\0':
            end += 2
        return data[offset:end].decode('utf-16-le')
    end = data.index(b'\0', offset)
    # The ANSI path is in the system's code page; Wine's default is 1252.
    return data[offset:end].decode('cp1252', errors='replace')


def parse(data):
    if len(data) < 76 or struct.unpack_from('<I', data, 0)[0] != 76 or data[4:20] != LINK_CLSID:
        raise ValueError('not a shell link')
    flags = struct.unpack_from('<I', data, 20)[0]
    icon_index = struct.unpack_from('<i', data, 56)[0]
    pos = 76
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from('<H', data, pos)[0]
    fields = {}
    if flags & HAS_LINK_INFO:
        info = data[pos:]
        size, header_size, info_flags, _, base_offset = struct.unpack_from('<IIIII', info, 0)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            if header_size >= 0x24:
                unicode_offset = struct.unpack_from('<I', info, 28)[0]
                fields['target'] = c_string(info, unicode_offset, True)
            else:
                fields['target'] = c_string(info, base_offset, False)
        pos += size
    unicode = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, 'name'), (HAS_RELATIVE_PATH, 'relative_path'),
                       (HAS_WORKING_DIR, 'workdir'), (HAS_ARGUMENTS, 'arguments'),
                       (HAS_ICON_LOCATION, 'icon')):
        if flags & flag:
            count = struct.unpack_from('<H', data, pos)[0]
            pos += 2
            width = 2 if unicode else 1
            raw = data[pos:pos + count * width]
            # Some writers count the terminating null too.
            fields[name] = raw.decode('utf-16-le' if unicode else 'cp1252').rstrip('\0')
            pos += count * width
    fields['icon_index'] = str(icon_index)
    if 'target' not in fields:
        raise ValueError('no local target path')
    return fields


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: lnk.py SHORTCUT.lnk')
    try:
        with open(sys.argv[1], 'rb') as f:
            fields = parse(f.read())
    except (OSError, ValueError, struct.error, IndexError) as error:
        sys.exit(f'{sys.argv[1]}: {error}')
    for name, value in fields.items():
        print(f'{name}={value}')


if __name__ == '__main__':
    main()

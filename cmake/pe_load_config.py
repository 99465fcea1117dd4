#!/usr/bin/env python3
"""Points a 64-bit exe's load configuration directory at its _load_config_used.

    pe_load_config.py EXE

GNU ld (2.40) links _load_config_used (win32/load_config.cpp) into the exe but leaves the
directory that tells Windows where it is empty; lld fills it in itself. This fills it in after
linking, as lld would: the symbol's address, and the size the structure gives in its own first
field. An exe whose directory is already filled in is left as it is. The symbol is read from
the exe's COFF symbol table, which both linkers keep unless the exe is stripped. The
checksum is left as ld writes it, 0: Windows checks none for an exe.
"""

import os
import struct
import sys

LOAD_CONFIG = 10  # the directory's index among the optional header's data directories
SYMBOL = b"_load_config_used"


def fail(exe, why):
    sys.exit(f"pe_load_config: {exe}: {why}")


def symbol_offset(data, exe, symbols, count, sections):
    """The section and the offset in it of SYMBOL."""
    strings = symbols + 18 * count
    index = 0
    while index < count:
        name, value, section, _, _, aux = struct.unpack_from("<8sIhHBB", data, symbols + 18 * index)
        if name[:4] == b"\0\0\0\0":
            start = strings + struct.unpack_from("<I", name, 4)[0]
            name = data[start : data.index(b"\0", start)]
        else:
            name = name.rstrip(b"\0")
        if name == SYMBOL and 1 <= section <= len(sections):
            return sections[section - 1], value
        index += 1 + aux
    fail(exe, f"no {SYMBOL.decode()} in its symbol table")


def main(exe):
    data = bytearray(open(exe, "rb").read())
    if data[:2] != b"MZ":
        fail(exe, "not an exe")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe : pe + 4] != b"PE\0\0":
        fail(exe, "no PE header")
    _, section_count, _, symbols, symbol_count, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        fail(exe, "not a 64-bit exe")
    directory = optional + 112 + 8 * LOAD_CONFIG
    if struct.unpack_from("<II", data, directory) != (0, 0):
        return  # the linker filled it in
    if not symbols:
        fail(exe, "no symbol table: link before stripping")

    sections = [struct.unpack_from("<8sIIII", data, optional + optional_size + 40 * i) for i in range(section_count)]
    (_, _, address, raw_size, raw_at), offset = symbol_offset(data, exe, symbols, symbol_count, sections)
    if offset + 4 > raw_size:
        fail(exe, f"{SYMBOL.decode()} lies outside its section")
    size = struct.unpack_from("<I", data, raw_at + offset)[0]
    if size < 0x40 or offset + size > raw_size:
        fail(exe, f"{SYMBOL.decode()} gives a size of {size:#x}")
    struct.pack_into("<II", data, directory, address + offset, size)

    # Written aside and moved into place: the exe is never left half written.
    partial = exe + ".load-config"
    with open(partial, "wb") as out:
        out.write(data)
    os.chmod(partial, os.stat(exe).st_mode)
    os.replace(partial, exe)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    main(sys.argv[1])

#!/usr/bin/env python3
"""Checks built DLLs against the product's own thread support.

Each DLL must import no thread library or runtime DLL of the toolchain, define no symbol of the toolchain's static
thread library other than those the product's thread support defines itself, carry that support (its thread block),
and keep every emulated thread_local object within the block: the number, alignment and total size that the thread
support's source allows.

    check_dlls.py --nm NM --objdump OBJDUMP --runtime-object threads.cpp.obj --runtime-source threads.cpp
                  --thread-library libwinpthread.a DLL...
"""

import argparse
import re
import subprocess
import sys

FORBIDDEN_IMPORTS = re.compile(r"^(libwinpthread|libgcc_s|libstdc\+\+)", re.IGNORECASE)
BLOCK_SYMBOL = "threadBlockImage"


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def defined_symbols(nm, path, external_only):
    """Name to address of the symbols that a file defines."""
    arguments = [nm, "--defined-only"] + (["--extern-only"] if external_only else []) + [path]
    symbols = {}
    for line in run(*arguments).splitlines():
        parts = line.split()
        if len(parts) == 3:
            symbols[parts[2]] = int(parts[0], 16)
    return symbols


def constant(source, name):
    match = re.search(r"constexpr std::size_t %s = (\d+);" % name, source)
    if not match:
        raise SystemExit("check_dlls: %s not found in the thread support's source" % name)
    return int(match.group(1))


def read_words(objdump, dll, address, count):
    """count 64-bit little-endian words of the image at address."""
    dump = run(objdump, "-s", "--start-address=0x%x" % address, "--stop-address=0x%x" % (address + 8 * count), dll)
    data = bytearray()
    for line in dump.splitlines():
        match = re.match(r"^ ([0-9a-f]+) ((?:[0-9a-f]{2,8} ?){1,4})", line)
        if match:
            data += bytes.fromhex("".join(match.group(2).split()))
    return [int.from_bytes(data[i * 8:i * 8 + 8], "little") for i in range(count)]


def check(dll, args, runtime_names, library_names, limits):
    problems = []
    imports = re.findall(r"DLL Name: (\S+)", run(args.objdump, "-p", dll))
    problems += ["imports %s" % name for name in imports if FORBIDDEN_IMPORTS.match(name)]

    symbols = defined_symbols(args.nm, dll, external_only=False)
    if not symbols:
        return ["has no symbol table to check"]
    carried = sorted(name for name in library_names - runtime_names if name in symbols)
    if carried:
        problems.append("carries the toolchain's thread library: " + ", ".join(carried[:8]))
    if not any(BLOCK_SYMBOL in name for name in symbols):
        problems.append("lacks the product's thread support")

    # The compiler's record of each thread_local object: size, alignment, place, initial value.
    records = sorted(address for name, address in symbols.items() if name.startswith("__emutls_v."))
    most, block_bytes, alignment = limits
    # Objects take their places in the order of their first use; each may be padded to its alignment.
    used = 0
    for address in records:
        size, align = read_words(args.objdump, dll, address, 2)
        if align > alignment:
            problems.append("has a thread_local object aligned to %d" % align)
        used += size + max(align, 1) - 1
    if len(records) > most or used > block_bytes:
        problems.append("has %d thread_local objects of %d bytes, more than the thread block holds" %
                        (len(records), used))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--runtime-object", required=True)
    parser.add_argument("--runtime-source", required=True)
    parser.add_argument("--thread-library", required=True)
    parser.add_argument("dlls", nargs="+")
    args = parser.parse_args()

    runtime_names = set(defined_symbols(args.nm, args.runtime_object, external_only=True))
    library_names = set(defined_symbols(args.nm, args.thread_library, external_only=True))
    if not runtime_names or not library_names:
        raise SystemExit("check_dlls: the thread support's object or the toolchain's thread library has no symbols")
    with open(args.runtime_source, encoding="utf-8") as source_file:
        source = source_file.read()
    limits = (constant(source, "kMostThreadLocals"), constant(source, "kThreadBlockBytes"),
              constant(source, "kThreadBlockAlignment"))

    failed = False
    for dll in args.dlls:
        for problem in check(dll, args, runtime_names, library_names, limits):
            print("%s %s" % (dll, problem))
            failed = True
    if not failed:
        print("%d DLLs carry the product's thread support alone" % len(args.dlls))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The bandpass developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The application manifests of bandpass.exe and of the setup program, read
back out of the built files' resources (RT_MANIFEST, type 24), element by
element.

    manifest_test.py BANDPASS.exe [SETUP.exe]

bandpass.exe must hold exactly one manifest, resource 1 (so no second one,
from the tool chain, clashes with it), saying: asInvoker; Windows 10 and 11
as the only supported systems (Qt 6.4 runs on no earlier one); DPI
awareness PerMonitorV2 with the older "true/pm" beside it; UTF-8 as the
active code page. The setup program's manifest must say asInvoker: it
installs for the current user without asking for an administrator.
"""

import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
SETTINGS_2019 = "http://schemas.microsoft.com/SMI/2019/WindowsSettings"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"

failures = []


def check(condition, message):
    if condition:
        print("ok: " + message)
    else:
        print("FAIL: " + message)
        failures.append(message)


def manifests(path):
    """Every RT_MANIFEST resource of a PE file as (id, language, bytes)."""
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        raise SystemExit(f"FAIL: {path} is not a Windows program")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit(f"FAIL: {path} has no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, resource_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if resource_rva == 0:
        return []
    table = optional + optional_size
    spans = []
    for i in range(sections):
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, table + 40 * i + 8)
        spans.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def offset(rva):
        for address, size, pointer in spans:
            if address <= rva < address + size:
                return rva - address + pointer
        raise SystemExit(f"FAIL: {path}: RVA {rva:#x} lies in no section")

    base = offset(resource_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    found = []
    for type_id, type_target in entries(0):
        if type_id != RT_MANIFEST or not type_target & 0x80000000:
            continue
        for name, name_target in entries(type_target & 0x7FFFFFFF):
            for language, data_entry in entries(name_target & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + data_entry)
                start = offset(rva)
                found.append((name, language, data[start:start + size]))
    return found


def parse(path):
    found = manifests(path)
    check(len(found) == 1, f"{path} holds one manifest (found {len(found)})")
    if not found:
        raise SystemExit(1)
    name, language, text = found[0]
    print(text.decode("utf-8", "replace"))
    root = ET.fromstring(text)
    check(root.tag == f"{{{ASM_V1}}}assembly", "the manifest is an assembly")
    return name, root


def execution_level(root):
    levels = [e.attrib for e in root.iter() if e.tag.endswith("}requestedExecutionLevel")]
    return levels


def main():
    exe = sys.argv[1]
    name, root = parse(exe)
    check(name == 1, "bandpass.exe's manifest is resource 1 (CREATEPROCESS_MANIFEST_RESOURCE_ID)")
    levels = execution_level(root)
    check(len(levels) == 1 and levels[0].get("level") == "asInvoker" and levels[0].get("uiAccess", "false") == "false",
          f"bandpass.exe runs asInvoker: {levels}")
    supported = [e.get("Id", "").lower() for e in root.iter(f"{{{COMPATIBILITY}}}supportedOS")]
    check(supported == [WINDOWS_10], f"supportedOS is Windows 10/11 alone: {supported}")
    settings = root.findall(f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings")
    check(len(settings) == 1, "one windowsSettings element")

    def setting(namespace, tag):
        values = [e.text.strip() for s in settings for e in s.findall(f"{{{namespace}}}{tag}")]
        return values[0] if len(values) == 1 else values

    check(setting(SETTINGS_2016, "dpiAwareness") == "PerMonitorV2", "dpiAwareness is PerMonitorV2")
    check(setting(SETTINGS_2005, "dpiAware") == "true/pm", "dpiAware is true/pm")
    check(setting(SETTINGS_2019, "activeCodePage") == "UTF-8", "activeCodePage is UTF-8")

    if len(sys.argv) > 2:
        setup = sys.argv[2]
        _, root = parse(setup)
        levels = execution_level(root)
        check(len(levels) == 1 and levels[0].get("level") == "asInvoker",
              f"the setup program runs asInvoker, without asking for an administrator: {levels}")

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

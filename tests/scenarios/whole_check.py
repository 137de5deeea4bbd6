#!/usr/bin/python3
"""The declaration tables of work folders read by an independent DBF library (Debian's
python3-dbf), for the crash tests of the whole-declaration operations.

  whole_check.py FOLDER ...

For each folder and each table IMPnn16.DBF (any case) it prints one line per live row:
FOLDER<TAB>nn<TAB>CPF<TAB>the other fields' values; and "BAD FOLDER FILE why" for a table
whose size is not its header's count of rows, or that cannot be read. Tables with text
fields wider than 255 (the usual extension: the width's high byte in the decimals byte),
which the library refuses, are read straight from their header's lengths.
"""
import os
import sys
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402


def descriptors(data):
    fields, at, offset = [], 32, 1
    while at + 32 <= len(data) and data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        kind = chr(data[at + 11])
        width = data[at + 16] | (data[at + 17] << 8 if kind == "C" else 0)
        fields.append((name, offset, width))
        offset += width
        at += 32
    return fields


def has_wide_field(path):
    with open(path, "rb") as f:
        data = f.read(65536)
    return any(width > 255 for _, _, width in descriptors(data))


def raw_rows(path):
    with open(path, "rb") as f:
        data = f.read()
    header = int.from_bytes(data[8:10], "little")
    length = int.from_bytes(data[10:12], "little")
    fields = descriptors(data)
    at = header
    while at + length <= len(data):
        record = data[at:at + length]
        at += length
        if record[0:1] == b"*":
            continue
        cpf = ""
        values = []
        for name, offset, width in fields:
            text = record[offset:offset + width].decode("cp850").rstrip()
            if name.upper() == "CPF":
                cpf = text
            else:
                values.append(text)
        yield cpf, "|".join(values)


def main():
    for folder in sys.argv[1:]:
        names = {n.upper(): n for n in os.listdir(folder)}
        for nn in range(1, 21):
            name = names.get("IMP%02d16.DBF" % nn)
            if not name:
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                head = f.read(12)
            count = int.from_bytes(head[4:8], "little")
            header = int.from_bytes(head[8:10], "little")
            length = int.from_bytes(head[10:12], "little")
            size = os.path.getsize(path)
            if size not in (header + count * length, header + count * length + 1):
                print("BAD %s %s size %d for %d rows" % (folder, name, size, count))
                continue
            wide = has_wide_field(path)
            if wide:
                for cpf, values in raw_rows(path):
                    print("%s\t%02d\t%s\t%s" % (folder, nn, cpf, values))
                continue
            try:
                table = dbf.Table(path, codepage="cp850")
                table.open(dbf.READ_ONLY)
                fields = [f for f in table.field_names if f.upper() != "CPF"]
                for record in table:
                    if dbf.is_deleted(record):
                        continue
                    values = "|".join(str(record[f]).rstrip() for f in fields)
                    print("%s\t%02d\t%s\t%s" % (folder, nn, str(record["cpf"]).rstrip(), values))
                table.close()
            except Exception as e:  # noqa: BLE001
                print("BAD %s %s %s" % (folder, name, e))


if __name__ == "__main__":
    main()

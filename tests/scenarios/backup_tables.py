#!/usr/bin/python3
"""The declaration tables of a folder as an independent reader (Debian's python3-dbf)
sees them, one line per table, for the backup tests to compare:

  backup_tables.py FOLDER
  IMP0916.DBF header=4 file=4 deleted=1 whole=yes digest=...

`header` is the record count of the header, `file` the records the file's length holds;
`whole` says that both agree and every record was read; the digest covers every record's
values and deleted mark, in order. python3-dbf does not take text fields wider than 255
(their width's high byte is in the decimals byte): such a table is read from its bytes
(`reader=raw`), each record's deleted mark checked.
"""
import hashlib
import os
import re
import struct
import sys
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402


def describe(path):
    with open(path, "rb") as f:
        head = f.read(32)
        size = os.fstat(f.fileno()).st_size
    count, header, length = struct.unpack("<IHH", head[4:12])
    in_file = (size - header) // length if length else 0
    digest = hashlib.sha1()
    deleted = 0
    read = 0
    try:
        table = dbf.Table(path, codepage="cp850")
        table.open(dbf.READ_ONLY)
    except dbf.BadDataError as e:
        if "record length" not in str(e):
            return "header=%d file=%d unreadable=%s" % (count, in_file, type(e).__name__)
        return raw(path, count, in_file, header, length)
    try:
        for record in table:
            gone = dbf.is_deleted(record)
            deleted += 1 if gone else 0
            values = [repr(record[n]) for n in table.field_names]
            digest.update(("%s|%s\n" % (gone, "|".join(values))).encode())
            read += 1
        table.close()
    except Exception as e:  # a table the reader cannot read is not whole
        return "header=%d file=%d unreadable=%s" % (count, in_file, type(e).__name__)
    whole = "yes" if count == in_file == read else "no"
    return "header=%d file=%d deleted=%d whole=%s digest=%s" % (count, in_file, deleted, whole, digest.hexdigest())


def raw(path, count, in_file, header, length):
    with open(path, "rb") as f:
        data = f.read()
    digest = hashlib.sha1()
    deleted = 0
    read = 0
    for at in range(header, header + in_file * length, length):
        record = data[at:at + length]
        if record[:1] not in (b" ", b"*"):
            return "header=%d file=%d unreadable=mark" % (count, in_file)
        deleted += record[:1] == b"*"
        digest.update(record)
        read += 1
    whole = "yes" if count == in_file == read else "no"
    return "header=%d file=%d deleted=%d whole=%s reader=raw digest=%s" % (count, in_file, deleted, whole,
                                                                       digest.hexdigest())


def main():
    folder = sys.argv[1]
    names = sorted(n for n in os.listdir(folder) if re.fullmatch(r"IMP\d\d16\.DBF", n, re.IGNORECASE))
    for name in names:
        print(name.upper(), describe(os.path.join(folder, name)))


if __name__ == "__main__":
    main()

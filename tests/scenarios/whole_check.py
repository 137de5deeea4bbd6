#!/usr/bin/python3
"""The declaration tables of work folders read by an independent DBF library (Debian's
python3-dbf), for the crash tests of the whole-declaration operations.

  whole_check.py FOLDER ...

For each folder and each table IMPnn16.DBF (any case) it prints one line per live row:
FOLDER<TAB>nn<TAB>CPF<TAB>the other fields' values; and "BAD FOLDER FILE why" for a table
whose size is not its header's count of rows, or that the library cannot read.
"""
import os
import sys
import warnings

warnings.simplefilter("ignore")
import dbf  # noqa: E402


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

#!/usr/bin/env python3
"""A data merge as a user would script it: the yardstick of `ombrel-cli job --data`.

    naive_merge.py TEMPLATE DATA.csv [FIRST_NUMBER] > merged.prn

TEMPLATE is the print job of one ticket of the layout, written by `ombrel-cli job` without
data, so that its texts still read ${name}; the counter's text reads ${counter}. Each record
of DATA.csv (UTF-8, first line the column names) fills the template once, the counter
counting up from FIRST_NUMBER (0 by default), and the tickets go to standard output.
"""

import csv
import string
import sys


def main():
    template_path, data_path = sys.argv[1], sys.argv[2]
    first_number = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    with open(template_path, encoding="utf-8", newline="") as template_file:
        template = string.Template(template_file.read())
    with open(sys.stdout.fileno(), "w", encoding="utf-8", newline="", closefd=False) as out:
        with open(data_path, encoding="utf-8-sig", newline="") as data:
            for number, record in enumerate(csv.DictReader(data), start=first_number):
                out.write(template.substitute(record, counter=number))


if __name__ == "__main__":
    main()

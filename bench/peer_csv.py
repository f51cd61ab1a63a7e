#!/usr/bin/env python3
"""The search run done with Python's csv module, as a peer in bench/compare.

    peer_csv.py DATABASE RESULT PLACE STATE MODE [ADDITION]

Reads DATABASE as Windows-1252, keeps every record whose place and state
match by the program's rules ("beginnt": the place begins with PLACE in any
case; "enth\u00e4lt": the lowered PLACE occurs in the place as stored; the
state equal to STATE in any case; ADDITION occurring as typed), and writes
the matches to RESULT the way the program writes its result file: every field
in double quotes, lines ended by CR LF, Windows-1252. Prints the hit count.

Where it reads differently from the program: text after a closing quote is
kept; trailing spaces are stripped from quoted items as well as from unquoted
ones; a line of fewer than 13 items is filled up with empty fields, like the
program does, but an empty line inside a record is not an item.
"""

import csv
import os
import sys


def lowered(text):
    # Python's lower() agrees with the program's lowering on every character
    # Windows-1252 holds.
    return text.lower()


def matcher(place_text, state_text, mode, addition):
    place_low = lowered(place_text)
    state_low = lowered(state_text)
    addition_low = lowered(addition)
    begins = mode == "beginnt"

    def matches(place, state):
        if begins:
            if lowered(place[: len(place_low)]) != place_low:
                return False
        elif not place or place_low not in place:
            return False
        if state_text and lowered(state) != state_low:
            return False
        if addition:
            if not place or addition not in place:
                return False
            if state_text and not begins and addition_low not in place:
                return False
        return True

    return matches


def argument(text):
    """An argument as typed: UTF-8 when it is valid UTF-8, otherwise the
    Windows-1252 bytes it holds (as search_cli takes it)."""
    raw = os.fsencode(text)
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1252", errors="surrogateescape")


def main(argv):
    if len(argv) not in (6, 7):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    database, result = argv[1:3]
    place_text, state_text, mode = (argument(text) for text in argv[3:6])
    addition = argument(argv[6]) if len(argv) == 7 else ""
    matches = matcher(place_text, state_text, mode, addition)
    hits = 0
    with open(database, encoding="cp1252", errors="surrogateescape", newline="") as source, \
            open(result, "w", encoding="cp1252", errors="surrogateescape", newline="") as target:
        writer = csv.writer(target, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
        for row in csv.reader(source, skipinitialspace=True):
            if not row:
                continue
            row = [field.rstrip(" \t") for field in row]
            row += [""] * (13 - len(row))
            if matches(row[0], row[2]):
                writer.writerow(row[:13])
                hits += 1
    print(hits)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

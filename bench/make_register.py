#!/usr/bin/env python3
"""Writes a parish database for the benchmarks, in the format the program reads.

    make_register.py RECORDS OUTFILE [--seed N] [--report] [--one-line]

The file is Windows-1252, one record of 13 fields a line, every field in
double quotes, lines ended by CR LF; 10,000 records make about 1.2 MB and
1,000,000 about 120 MB. The same arguments always give the same bytes.

Besides the common lines it holds what the reader must handle on its slower
path: about 0.5 % of the lines have one unquoted, space-padded item
("  Linz  ,") or spaces before a quoted one, and about 0.01 % have a remark
with a line break inside its quotes. Quoted fields with commas (holdings such
as "1650-1700, 1720-1938", remarks) are common.

Place names are built from parts (an optional name addition "St. ", "Bad ",
"Markt ", a root such as "Gr\u00fcn", "Wei\u00df" or "\u00d6d", an ending such
as "kirchen", "dorf" or "au", sometimes a tail such as " an der Enns"); about
100 districts each belong to one of the nine states, which are weighted
roughly as Austria's parishes are.

With --one-line the records follow each other separated by commas, with no
line end anywhere: one single line of the same items (for the memory probe,
850,000 records make a line of more than 100 MB). The reader takes the first
13 items of a line as its record and passes over the rest, so such a file
holds one record; --report counts the queries' hits among all records
written.

The three queries of the benchmarks are tuned to hit about 0.1 %, 7 % and
11 % of the records; --report prints what they hit in the file written.
"""

import argparse
import bisect
import itertools
import random
import sys

# The queries the benchmarks run, as (name, place text, state, mode). Texts
# are Unicode here; the file and the program use their Windows-1252 bytes.
QUERIES = [
    ("ort+land beginnt", "\u00f6d", "O\u00d6", "beginnt"),   # about 0.1 %
    ("nur ort enth\u00e4lt", "kirchen", "", "enth\u00e4lt"),  # about 7 %
    ("nur land", "", "Stmk", "beginnt"),                        # about 11 %
]

# State codes and their weights (per cent of the parishes).
STATES = [
    ("N\u00d6", 27), ("O\u00d6", 21), ("Tirol", 13), ("Stmk", 11), ("Burgl", 9),
    ("Krnt", 7), ("Salzb", 6), ("Vorarl", 5), ("Wien", 1),
]

ADDITIONS = [("St. ", 6), ("Bad ", 3), ("Markt ", 3), ("", 88)]

# Roots of place names. "\u00d6d" is rare on purpose: with "O\u00d6" it is the
# query of about 0.1 %. No root contains "kirchen".
ROOTS = [
    ("\u00d6d", 0.55),
    ("Marien", 3), ("Neu", 5), ("Alt", 4), ("Ober", 5), ("Unter", 5), ("Gr\u00fcn", 3),
    ("Wei\u00df", 3), ("Hoch", 3), ("Klein", 3), ("Gro\u00df", 4), ("Kirch", 3),
    ("Wald", 3), ("Stein", 3), ("Eisen", 2), ("Salz", 2), ("Holz", 2), ("Lang", 3),
    ("Sch\u00f6n", 3), ("M\u00fchl", 2), ("Br\u00fcck", 2), ("Hof", 2), ("Frauen", 2),
    ("Pfarr", 2), ("Rosen", 2), ("Lichten", 2), ("Hart", 2), ("Haid", 2),
    ("\u00dcber", 1), ("Ebers", 2), ("Waid", 2), ("Gut", 2), ("Kalten", 2),
    ("Sonn", 2), ("Rein", 2), ("Scheib", 2), ("Tauf", 1), ("Puch", 2), ("Wolfs", 2),
    ("Aich", 2), ("Zell", 2), ("Mauer", 1), ("Engel", 1), ("Leon", 1), ("Wies", 2),
]

# Endings; "kirchen" makes the query of about 7 %.
ENDINGS = [
    ("kirchen", 7), ("dorf", 12), ("au", 8), ("bach", 9), ("berg", 8), ("burg", 5),
    ("feld", 5), ("hofen", 4), ("stein", 3), ("brunn", 4), ("thal", 4), ("eck", 3),
    ("ing", 6), ("ach", 3), ("wang", 2), ("hausen", 3), ("stetten", 2), ("leiten", 2),
    ("reith", 2), ("see", 1), ("m\u00fchl", 1), ("stra\u00df", 1), ("g\u00f6ssl", 1),
    ("schlag", 2), ("kirch", 2),
]

TAILS = [
    (" an der Enns", 1), (" am See", 1), (" im M\u00fchlkreis", 1), (" bei Graz", 1),
    (" in der Wachau", 1), (" am Wagram", 1), (" ob der Traun", 1), (" an der Raab", 1),
]

REMARKS = [
    "Pfarre seit {y}", "vorher bei {p}", "Matriken teilweise verbrannt",
    "siehe auch {p}", "B\u00fccher im Di\u00f6zesanarchiv", "Filiale von {p}, Matriken dort",
    "Duplikate ab {y}", "1. Band verschollen, Abschrift vorhanden", "Lokalie, ab {y} Pfarre",
    "evang. Pfarramt", "Stiftspfarre", "Matriken bis {y} bei {p}, danach eigene",
]

DISTRICT_ENDINGS = ["", "", "", "-Land", "(Stadt)", "-Umgebung", " an der Donau", "-Nord", "-S\u00fcd"]


def table(pairs):
    """A choice table: the items and their cumulative weights."""
    items = [item for item, _ in pairs]
    cumulative = list(itertools.accumulate(weight for _, weight in pairs))
    return items, cumulative


def pick(rng, choice_table):
    items, cumulative = choice_table
    return items[bisect.bisect(cumulative, rng.random() * cumulative[-1])]


def below(rng, n):
    """A whole number 0 <= k < n, the same for a seed on every Python 3."""
    return int(rng.random() * n)


class Generator:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.states = table(STATES)
        self.additions = table(ADDITIONS)
        self.roots = table(ROOTS)
        self.endings = table(ENDINGS)
        self.tails = table(TAILS)
        self.districts_of = self._make_districts()

    def _make_districts(self):
        rng = self.rng
        names = set()
        by_state = {code: [] for code, _ in STATES}
        # Every state gets at least one district, the rest go by weight.
        order = [code for code, _ in STATES]
        while len(names) < 100:
            code = order.pop(0) if order else pick(rng, self.states)
            while True:
                name = pick(rng, self.roots) + pick(rng, self.endings)
                name += DISTRICT_ENDINGS[below(rng, len(DISTRICT_ENDINGS))]
                if name not in names:
                    break
            names.add(name)
            by_state[code].append(name)
        return by_state

    def place(self):
        rng = self.rng
        name = pick(rng, self.additions) + pick(rng, self.roots) + pick(rng, self.endings)
        if rng.random() < 0.06:
            name += pick(rng, self.tails)
        return name

    def years(self):
        rng = self.rng
        start = 1600 + below(rng, 220)
        end = max(start + 5, 1840 + below(rng, 110))
        return start, end

    def holding(self):
        rng = self.rng
        r = rng.random()
        if r < 0.10:
            return ""
        if r < 0.16:
            return "-"
        start, end = self.years()
        if r < 0.21:
            gap = start + 10 + below(rng, 40)
            return f"{start}-{gap - 5}, {gap}-{end}"
        if r < 0.27:
            return f"ab {start}"
        return f"{start}-{end}"

    def index_holding(self):
        rng = self.rng
        r = rng.random()
        if r < 0.50:
            return ""
        if r < 0.70:
            return "-"
        start, end = self.years()
        return f"{start}-{end}"

    def remark(self):
        rng = self.rng
        r = rng.random()
        if r < 0.45:
            return ""
        start, end = self.years()
        code = f"{start}-{min(end, 1999)}m-i"  # the name-index code, 12 characters
        if r < 0.53:
            return code
        text = REMARKS[below(rng, len(REMARKS))].format(y=start, p=self.place())
        if r < 0.60:
            return f"{text} {code}"
        return text

    def small(self):
        rng = self.rng
        r = rng.random()
        if r < 0.45:
            return ""
        if r < 0.68:
            return "-"
        if r < 0.76:
            return f"{1 + below(rng, 9)} Bde."
        start, end = self.years()
        return f"{start}-{end}"

    def record(self):
        rng = self.rng
        state = pick(rng, self.states)
        districts = self.districts_of[state]
        district = districts[below(rng, len(districts))]
        return [
            self.place(), district, state,
            self.holding(), self.holding(), self.holding(),
            self.remark(),
            self.index_holding(), self.index_holding(), self.index_holding(),
            self.small(), self.small(), self.small(),
        ]

    def line(self, fields, one_line=False):
        """The record as one line. Most lines are written as the program
        writes them; a few take the forms only the reader's general path
        handles. With one_line the record ends in a comma instead of a line
        end, and no item holds a line break."""
        rng = self.rng
        items = [f'"{field}"' for field in fields]
        r = rng.random()
        if r < 0.005:
            # One item unquoted and padded with spaces; place and state more
            # often than the others, so that queries meet such lines.
            k = [0, 0, 2, 2, 1, 3, 6, 10][below(rng, 8)] if rng.random() < 0.7 else below(rng, 13)
            if "," in fields[k] or not fields[k]:
                items[k] = "  " + items[k]  # spaces before a quoted item
            else:
                items[k] = f"  {fields[k]}  "
        elif r < 0.0051 and not one_line:
            # A remark with a line break inside its quotes.
            items[6] = f'"{fields[6] or "Bemerkung"}\r\nFortsetzung der Bemerkung"'
        return ",".join(items) + ("," if one_line else "\r\n")


def lowered(text):
    # What the program lowers: the letters of Windows-1252. Python's lower()
    # agrees with it on every character that code page holds.
    return text.lower()


def record_matches(place, state, place_text, state_text, mode):
    """The match rules for queries without a name addition."""
    if mode == "beginnt":
        place_ok = lowered(place[: len(place_text)]) == lowered(place_text)
    else:
        place_ok = bool(place) and lowered(place_text) in place
    if not place_ok:
        return False
    return not state_text or lowered(state) == lowered(state_text)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Writes a parish database for the benchmarks.")
    parser.add_argument("records", type=int, help="number of records")
    parser.add_argument("outfile", help="file to write (Windows-1252, CR LF)")
    parser.add_argument("--seed", type=int, default=1784, help="seed of the generator (default 1784)")
    parser.add_argument("--report", action="store_true",
                        help="print size and the hit rates of the benchmark queries")
    parser.add_argument("--one-line", action="store_true",
                        help="no line ends: the records separated by commas, all on one line")
    args = parser.parse_args(argv)
    if args.records < 0:
        parser.error("RECORDS must not be negative")

    generator = Generator(args.seed)
    hits = [0] * len(QUERIES)
    size = 0
    chunk = []
    with open(args.outfile, "wb") as out:
        for n in range(args.records):
            fields = generator.record()
            chunk.append(generator.line(fields, args.one_line))
            if args.report:
                for q, (_, place_text, state_text, mode) in enumerate(QUERIES):
                    if record_matches(fields[0], fields[2], place_text, state_text, mode):
                        hits[q] += 1
            if len(chunk) == 10000 or n == args.records - 1:
                data = "".join(chunk).encode("cp1252")
                out.write(data)
                size += len(data)
                chunk.clear()

    if args.report:
        records = max(args.records, 1)
        print(f"{args.outfile}: {args.records} records, {size} bytes, "
              f"{size / records:.1f} bytes a record (seed {args.seed})")
        for (name, place_text, state_text, mode), count in zip(QUERIES, hits):
            query = f'place "{place_text}" state "{state_text}" {mode}'
            print(f"  {name:20} {query:38} {count:9} hits  {100.0 * count / records:6.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())

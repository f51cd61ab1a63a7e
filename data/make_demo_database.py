#!/usr/bin/env python3
"""Build the demonstration parish database velbrin-gesamt.txt.

Usage:
    python3 data/make_demo_database.py [MUNICIPALITIES_CSV [OUTPUT_FILE]]

Without arguments the script reads gemeinden-2021.csv and writes
velbrin-gesamt.txt, both in the folder of this script.

Only place, district and state come from the municipality list. All register
holdings and remarks are invented examples, drawn from a random generator with
a fixed seed, so the same input always gives a byte-identical database.

The output is what the program reads: Windows-1252 bytes, one record per line,
13 fields in double quotes separated by single commas, every line ended by
CR LF, no header line.

Needs nothing but the Python 3 standard library.
"""

import csv
import random
import re
import sys
from collections import Counter
from pathlib import Path

SEED = 20210101

EXPECTED_HEADER = ["gemeindekennziffer", "gemeinde", "bezirk", "bundesland"]

# The codes the program's state field completes to, so every state can be
# searched for.  Burgenland is written without a full stop, as the completion
# writes it.
STATE_CODES = {
    "Oberösterreich": "OÖ",
    "Niederösterreich": "NÖ",
    "Salzburg": "Salzb",
    "Steiermark": "Stmk",
    "Wien": "Wien",
    "Tirol": "Tirol",
    "Kärnten": "Krnt",
    "Vorarlberg": "Vorarl",
    "Burgenland": "Burgl",
}

FIELD_COUNT = 13
MAX_HOLDING_LENGTH = 10
MAX_LINE_BYTES = 200

# Remark forms.  Besides ordinary remarks the database carries remarks that
# take each way the detail view rewrites a remark: a bare name-index code
# (period of 9 characters + "m-i", 12 characters in all), text followed by a
# space and such a code, an empty remark, and remarks of 2 or 3 characters,
# which never get the microfilm note of Upper Austria.
FORM_PLAIN = "plain"
FORM_INDEX_ONLY = "index-12"
FORM_INDEX_AFTER_TEXT = "index-long"
FORM_EMPTY = "empty"
FORM_SHORT = "short"
FORMS = [FORM_PLAIN, FORM_INDEX_ONLY, FORM_INDEX_AFTER_TEXT, FORM_EMPTY, FORM_SHORT]

# Share of records per special form, applied within every state so that each
# state, Upper Austria in particular, shows every form several times.
FORM_SHARES = {
    FORM_INDEX_ONLY: 0.08,
    FORM_INDEX_AFTER_TEXT: 0.08,
    FORM_EMPTY: 0.05,
    FORM_SHORT: 0.03,
}

PLAIN_REMARKS = [
    "Beispielangaben (erfunden)",
    "Beispiel: Bestände erfunden",
    "Beispieldaten, frei erfunden",
    "Erfundene Beispielangaben",
]

REMARK_ADDITIONS = [
    "Duplikate im Diözesanarchiv",
    "ältere Bücher verbrannt",
    "Bücher teilweise beschädigt",
    "Index lückenhaft",
    "Matriken bei Mutterpfarre",
    "eigene Pfarre seit 1784",
    "Sterbebuch mit Lücken",
    "Taufbuch 1 Bd. verschollen",
    "Heiratsbuch ab 1700 lesbar",
    "Filiale, Bücher im Pfarramt",
    "Kopien im Landesarchiv",
    "Register in Latein",
]

INDEX_REMARK_LEADS = [
    "Beispiel, erfunden",
    "Beispiel: Namensindex",
    "Erfundenes Beispiel",
    "Beispiel, Index erfunden",
    "Beispielangabe",
]

SHORT_REMARKS = ["--", "s.o", "k.A", "s.u", "n.v"]

# Fallback for the rare record whose long names leave no room for a remark
# with an addition.
SHORTEST_PLAIN_REMARK = min(PLAIN_REMARKS, key=len)

# Common last years of the church books before civil registration took over.
BOOK_END_YEARS = [1900, 1910, 1920, 1925, 1930, 1938, 1938, 1938, 1939, 1940, 1945, 1950]
INDEX_END_YEARS = [1850, 1870, 1890, 1900, 1910, 1920, 1938]


def place_name(municipality):
    """Write the name addition "Sankt" as users type it: "St."."""
    return re.sub(r"(?<![^ -])Sankt ", "St. ", municipality)


def state_code(state_name, line_number):
    try:
        return STATE_CODES[state_name]
    except KeyError:
        raise SystemExit(
            f"line {line_number}: unknown state name {state_name!r}"
        ) from None


def read_municipalities(csv_path):
    with open(csv_path, encoding="utf-8", newline="") as handle:
        rows = list(csv.reader(handle, delimiter=";"))
    if not rows or rows[0] != EXPECTED_HEADER:
        raise SystemExit(
            f"{csv_path}: expected header {';'.join(EXPECTED_HEADER)!r}"
        )
    municipalities = []
    for line_number, row in enumerate(rows[1:], start=2):
        if len(row) != len(EXPECTED_HEADER):
            raise SystemExit(f"line {line_number}: expected 4 fields, got {len(row)}")
        _, name, district, state = row
        municipalities.append(
            (place_name(name.strip()), district.strip(), state_code(state.strip(), line_number))
        )
    return municipalities


def year_range(first, last):
    return f"{first}-{last}"


def invent_book(rng, start):
    """Holding of a baptism, marriage or death book series."""
    roll = rng.random()
    if roll < 0.04:
        return rng.choice(["fehlt", "-", ""])
    if roll < 0.12:
        return f"ab {start}"
    if roll < 0.16:
        return rng.choice(["1 Bd.", "2 Bde.", "3 Bde."])
    return year_range(start, rng.choice(BOOK_END_YEARS))


def invent_index(rng, start):
    """Holding of a baptism, marriage or death index."""
    roll = rng.random()
    if roll < 0.35:
        return ""
    if roll < 0.50:
        return "-"
    if roll < 0.55:
        return "1 Bd."
    first = max(start, 1784) if rng.random() < 0.6 else start
    last = rng.choice([year for year in INDEX_END_YEARS if year > first + 20] or [1938])
    return year_range(first, last)


def invent_holdings(rng):
    """The first year of the books and the nine holdings fields."""
    start = rng.choice(
        [rng.randint(1590, 1700), rng.randint(1650, 1784), rng.randint(1700, 1800), 1784]
    )
    baptism_books = invent_book(rng, start)
    marriage_books = invent_book(rng, start + rng.choice([0, 0, 0, 2, 5, 12]))
    death_books = invent_book(rng, start + rng.choice([0, 0, 3, 8, 20, 35]))
    baptism_index = invent_index(rng, start)
    marriage_index = invent_index(rng, start)
    death_index = invent_index(rng, start)
    marriage_files = rng.choice(
        ["", "", "-", "fehlt", f"ab {rng.randint(1820, 1890)}",
         year_range(rng.randint(1800, 1880), rng.choice([1900, 1920, 1938]))]
    )
    banns = rng.choice(
        ["", "", "-", "1 Bd.", "2 Bde.",
         year_range(rng.randint(1840, 1890), rng.choice([1910, 1938, 1939]))]
    )
    burial_book = rng.choice(
        ["", "", "-", "-", "fehlt", "1 Bd.",
         year_range(rng.randint(1700, 1790), rng.randint(1800, 1850))]
    )
    return start, [
        baptism_books, marriage_books, death_books,
        baptism_index, marriage_index, death_index,
        marriage_files, banns, burial_book,
    ]


def index_period(rng, start):
    """A 9-character period for a name-index code, e.g. "1784-1850"."""
    first = rng.randint(start, max(start, 1850))
    last = first + rng.randint(30, 120)
    return year_range(first, min(last, 1938))


def invent_remark(rng, form, start):
    if form == FORM_PLAIN:
        if rng.random() < 0.45:
            return rng.choice(PLAIN_REMARKS)
        return "Beispiel, erfunden: " + rng.choice(REMARK_ADDITIONS)
    if form == FORM_INDEX_ONLY:
        return index_period(rng, start) + "m-i"
    if form == FORM_INDEX_AFTER_TEXT:
        return rng.choice(INDEX_REMARK_LEADS) + " " + index_period(rng, start) + "m-i"
    if form == FORM_EMPTY:
        return ""
    if form == FORM_SHORT:
        return rng.choice(SHORT_REMARKS)
    raise ValueError(form)


def classify_remark(remark):
    """Tell which rewriting branch of the detail view a remark takes."""
    if remark.endswith("m-i") and len(remark) == 12:
        return FORM_INDEX_ONLY
    if remark.endswith("m-i") and len(remark) > 12:
        return FORM_INDEX_AFTER_TEXT
    if remark == "":
        return FORM_EMPTY
    if 2 <= len(remark) <= 3:
        return FORM_SHORT
    return FORM_PLAIN


def assign_forms(rng, municipalities):
    """Pick the remark form of every record, state by state."""
    by_state = {}
    for position, (_, _, state) in enumerate(municipalities):
        by_state.setdefault(state, []).append(position)
    forms = [FORM_PLAIN] * len(municipalities)
    for positions in by_state.values():
        shuffled = positions[:]
        rng.shuffle(shuffled)
        taken = 0
        for form, share in FORM_SHARES.items():
            count = max(1, round(share * len(positions)))
            for position in shuffled[taken:taken + count]:
                forms[position] = form
            taken += count
    return forms


def line_bytes(fields):
    return len(",".join(f'"{field}"' for field in fields).encode("cp1252")) + 2


def encode_line(fields, context):
    for field in fields:
        if '"' in field or "\r" in field or "\n" in field:
            raise SystemExit(f"{context}: field {field!r} cannot be written")
    line = ",".join(f'"{field}"' for field in fields) + "\r\n"
    try:
        data = line.encode("cp1252")
    except UnicodeEncodeError as error:
        raise SystemExit(f"{context}: not representable in Windows-1252: {error}") from None
    if len(data) >= MAX_LINE_BYTES:
        raise SystemExit(f"{context}: line has {len(data)} bytes")
    return data


def build_records(municipalities):
    rng = random.Random(SEED)
    forms = assign_forms(rng, municipalities)
    records = []
    for (place, district, state), form in zip(municipalities, forms):
        start, holdings = invent_holdings(rng)
        remark = invent_remark(rng, form, start)
        if classify_remark(remark) != form:
            raise AssertionError(f"{place}: remark {remark!r} is not of form {form}")
        for holding in holdings:
            if len(holding) > MAX_HOLDING_LENGTH or "," in holding:
                raise AssertionError(f"{place}: holding {holding!r}")
        record = [place, district, state] + holdings[:3] + [remark] + holdings[3:]
        if form == FORM_PLAIN and line_bytes(record) >= MAX_LINE_BYTES:
            record[6] = SHORTEST_PLAIN_REMARK
        records.append(record)
    return records


def parse_line(line):
    """Read back one written line as the program's reader sees it."""
    body = line.decode("cp1252")
    if not body.endswith("\r\n"):
        raise AssertionError("line does not end in CR LF")
    fields = re.findall(r'"([^"]*)"', body)
    if ",".join(f'"{field}"' for field in fields) + "\r\n" != body:
        raise AssertionError(f"line is not a list of quoted fields: {body!r}")
    return fields


def check_output(data, records):
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        raise AssertionError("file does not end in CR LF")
    lines = [line + b"\r\n" for line in lines[:-1]]
    if len(lines) != len(records):
        raise AssertionError(f"{len(lines)} lines for {len(records)} records")
    for line, record in zip(lines, records):
        fields = parse_line(line)
        if len(fields) != FIELD_COUNT or fields != record:
            raise AssertionError(f"line does not read back: {line!r}")
    missing = set(STATE_CODES.values()) - {record[2] for record in records}
    if missing:
        raise AssertionError(f"states without records: {sorted(missing)}")


def print_summary(records, out_path):
    per_state = Counter(record[2] for record in records)
    forms = Counter(classify_remark(record[6]) for record in records)
    forms_oo = Counter(classify_remark(record[6]) for record in records if record[2] == "OÖ")
    err = sys.stderr
    print(f"{out_path}: {len(records)} records", file=err)
    print("records per state:", file=err)
    for code in STATE_CODES.values():
        print(f"  {code:<7}{per_state[code]:>5}", file=err)
    print("remark forms (all / OÖ):", file=err)
    for form in FORMS:
        print(f"  {form:<11}{forms[form]:>5} /{forms_oo[form]:>4}", file=err)


def main(argv):
    here = Path(__file__).resolve().parent
    if len(argv) > 3:
        raise SystemExit(__doc__)
    csv_path = Path(argv[1]) if len(argv) > 1 else here / "gemeinden-2021.csv"
    out_path = Path(argv[2]) if len(argv) > 2 else here / "velbrin-gesamt.txt"

    municipalities = read_municipalities(csv_path)
    records = build_records(municipalities)
    data = b"".join(
        encode_line(record, f"record {number} ({record[0]})")
        for number, record in enumerate(records, start=1)
    )
    check_output(data, records)
    out_path.write_bytes(data)
    print_summary(records, out_path.name)


if __name__ == "__main__":
    main(sys.argv)

#!/usr/bin/env python3
"""Scramble the first paragraph of Ortelan's information box.

The information box keeps its first paragraph only in scrambled form. Each
Windows-1252 code of the plain paragraph is raised by the code of one key
character, the key repeating every 33 characters; the program lowers it again
when it starts. This tool does the raising and prints the C++ string literal
to paste into ui/window_texts.h.

Usage:
    python3 tools/scramble_info.py PARAGRAPH_FILE KEY_FILE [--escaped-key]

Both files hold UTF-8 text; a final line break is dropped. The paragraph must
be exactly 330 characters and the key exactly 33, both Windows-1252, and every
scrambled code must stay within 0-255; when one does not, the tool names the
key positions whose codes are too high and how high they may be. Umlauts
leave room only for small key codes, so such key characters are written in
KEY_FILE as Python escapes (\\x03) and read with --escaped-key.

Needs nothing but the Python 3 standard library.
"""

import argparse
import sys

PARAGRAPH_LENGTH = 330
KEY_LENGTH = 33
CODEPAGE = "cp1252"


def read_text(path):
    with open(path, encoding="utf-8", newline="") as handle:
        text = handle.read()
    if text.endswith("\r\n"):
        return text[:-2]
    if text.endswith("\n"):
        return text[:-1]
    return text


def encode(text, what):
    try:
        return text.encode(CODEPAGE)
    except UnicodeEncodeError as error:
        sys.exit(f"{what}: character {text[error.start]!r} at position "
                 f"{error.start + 1} has no Windows-1252 code")


def scramble(plain, key):
    """Raises every code of plain by the code of the key character for its position."""
    out = bytearray()
    problems = []
    for index, code in enumerate(plain):
        raised = code + key[index % len(key)]
        if raised > 255:
            problems.append(index + 1)
        out.append(raised & 0xFF)
    return bytes(out), problems


def key_limits(plain, key_length):
    """The highest code each key position may have so that no code exceeds 255."""
    limits = [255] * key_length
    for index, code in enumerate(plain):
        limits[index % key_length] = min(limits[index % key_length], 255 - code)
    return limits


def cpp_literal(data, width=72):
    """C++ string literal pieces, one per line, never letting a hex escape
    swallow a following hex digit."""
    pieces = []
    current = '"'
    previous_was_escape = False
    for code in data:
        char = chr(code)
        if 0x20 <= code < 0x7F and char not in '"\\?':
            if previous_was_escape and char in "0123456789abcdefABCDEF":
                current += '" "'
            current += char
            previous_was_escape = False
        else:
            current += f"\\x{code:02x}"
            previous_was_escape = True
        if len(current) >= width:
            pieces.append(current + '"')
            current = '"'
            previous_was_escape = False
    if current != '"':
        pieces.append(current + '"')
    return "\n".join(pieces)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("paragraph", help="file with the plain paragraph (UTF-8)")
    parser.add_argument("key", help="file with the key (UTF-8)")
    parser.add_argument("--escaped-key", action="store_true",
                        help="decode Python escapes such as \\x03 in the key file")
    args = parser.parse_args()

    paragraph_text = read_text(args.paragraph)
    key_text = read_text(args.key)
    if args.escaped_key:
        key_text = key_text.encode("latin-1", "backslashreplace").decode("unicode_escape")

    plain = encode(paragraph_text, "paragraph")
    key = encode(key_text, "key")

    failed = False
    if len(plain) != PARAGRAPH_LENGTH:
        print(f"paragraph has {len(plain)} characters, needs {PARAGRAPH_LENGTH}", file=sys.stderr)
        failed = True
    if len(key) != KEY_LENGTH:
        print(f"key has {len(key)} characters, needs {KEY_LENGTH}", file=sys.stderr)
        failed = True
    if failed:
        return 1

    scrambled, problems = scramble(plain, key)
    if problems:
        limits = key_limits(plain, KEY_LENGTH)
        print("scrambled codes above 255 at paragraph positions "
              + ", ".join(map(str, problems)), file=sys.stderr)
        print("highest allowed code per key position: "
              + ", ".join(f"{i + 1}:{limit}" for i, limit in enumerate(limits)
                          if key[i] > limit), file=sys.stderr)
        return 1

    print("// Paragraph A, scrambled:")
    print(cpp_literal(scrambled))
    print("// Key:")
    print(cpp_literal(key))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Builds an offline dictionary file (SQLite) that the reader looks words up in.

Sources, in the order given on the command line (that order is the order of the answers):
  --json FILE            a JSON array of entries in the dictionary service's answer form,
                         objects {"Word", "DICT", "Meaning"} (the keys "word", "dict" and
                         "meaning" are accepted too)
  --tsv FILE --dict NAME lines "headword<TAB>meaning" of the dictionary NAME
  --forms FILE           lines "inflected form<TAB>headword", so a lookup of the form finds the
                         headword's entries
In the TSV files a line that starts with "#" is a comment and blank lines are skipped.

Keys are compared after Unicode NFC, without ZWNJ/ZWJ (U+200C, U+200D) and without white space
at both ends; the reader normalises a looked-up word the same way.

Every bad row is reported as "file:line: reason" and the tool exits with status 1 without
writing anything. The file is built beside the output under a temporary name and renamed into
place only when complete. The same sources give a byte-identical file.

Usage: build_dictionary.py -o OUT.sqlite (--json F | --tsv F --dict NAME | --forms F)...
"""

import json
import os
import sqlite3
import sys
import unicodedata

from sqlite_file import built_in_place

SCHEMA_VERSION = 1
SCHEMA_STATEMENTS = (
    "CREATE TABLE entries (key TEXT NOT NULL, word TEXT NOT NULL, dict TEXT NOT NULL, meaning TEXT NOT NULL)",
    "CREATE TABLE forms (form TEXT NOT NULL, headword TEXT NOT NULL)",
)
INDEX_STATEMENTS = (
    "CREATE INDEX entries_by_key ON entries (key)",
    "CREATE INDEX forms_by_form ON forms (form)",
)

USAGE = "usage: build_dictionary.py -o OUT.sqlite (--json FILE | --tsv FILE --dict NAME | --forms FILE)..."


def normalised_key(text):
    """The form in which keys are stored and compared."""
    text = text.replace("\u200c", "").replace("\u200d", "")
    return unicodedata.normalize("NFC", text).strip()


class Problems:
    def __init__(self):
        self._found = []
        self._files = {}

    def know(self, path):
        """Reports about files are given in the order the files were first known."""
        self._files.setdefault(path, len(self._files))

    def add(self, path, line, reason):
        self.know(path)
        self._found.append((self._files[path], line, len(self._found), f"{path}:{line}: {reason}"))

    @property
    def lines(self):
        """The reports in file order (as first named), then line order."""
        return [found[3] for found in sorted(self._found)]


def read_text(path, problems):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        problems.add(path, 0, f"cannot be read ({error.strerror})")
        return None
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError as error:
        line = data.count(b"\n", 0, error.start) + 1
        problems.add(path, line, "is not valid UTF-8")
        return None


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def skip_space(text, i):
    while i < len(text) and text[i] in " \t\r\n":
        i += 1
    return i


def json_entries(path, problems):
    """Yields (line, word, dict, meaning) for every element of the JSON array in path."""
    text = read_text(path, problems)
    if text is None:
        return []
    decoder = json.JSONDecoder()
    entries = []
    i = skip_space(text, 0)
    if i >= len(text) or text[i] != "[":
        problems.add(path, line_of(text, i), "the file should hold a JSON array of entries")
        return []
    i = skip_space(text, i + 1)
    closed = i < len(text) and text[i] == "]"
    while i < len(text) and not closed:
        start = i
        try:
            element, i = decoder.raw_decode(text, i)
        except json.JSONDecodeError as error:
            problems.add(path, error.lineno, f"not valid JSON ({error.msg})")
            return []
        line = line_of(text, start)
        entry = entry_fields(element, line, path, problems)
        if entry:
            entries.append(entry)
        i = skip_space(text, i)
        if i < len(text) and text[i] == ",":
            i = skip_space(text, i + 1)
        elif i < len(text) and text[i] == "]":
            closed = True
        else:
            problems.add(path, line_of(text, i), "not valid JSON (expected \",\" or \"]\")")
            return []
    if not closed:
        problems.add(path, line_of(text, len(text)), "not valid JSON (the array is not closed)")
        return entries
    i = skip_space(text, i + 1)
    if i < len(text):
        problems.add(path, line_of(text, i), "text after the end of the array")
    return entries


def entry_fields(element, line, path, problems):
    if not isinstance(element, dict):
        problems.add(path, line, "an entry should be an object with word, dict and meaning")
        return None
    values = {}
    for name, service_key in (("word", "Word"), ("dict", "DICT"), ("meaning", "Meaning")):
        value = element.get(service_key, element.get(name))
        if value is None:
            problems.add(path, line, f'the entry has no "{service_key}"')
            return None
        if not isinstance(value, str):
            problems.add(path, line, f'"{service_key}" should be a text')
            return None
        values[name] = value
    if not normalised_key(values["word"]):
        problems.add(path, line, "the word is empty")
        return None
    if not values["dict"].strip():
        problems.add(path, line, "the dictionary name is empty")
        return None
    if not values["meaning"].strip():
        problems.add(path, line, "the meaning is empty")
        return None
    return (line, values["word"], values["dict"], values["meaning"])


def tsv_rows(path, problems, what):
    """Yields (line, first, second) for every row "first<TAB>second" of path."""
    text = read_text(path, problems)
    if text is None:
        return []
    rows = []
    for number, line in enumerate(text.split("\n"), start=1):
        line = line.rstrip("\r")
        if not line.strip() or line.startswith("#"):
            continue
        first, tab, second = line.partition("\t")
        if not tab:
            problems.add(path, number, f"expected \"{what}\" separated by a tab")
            continue
        if not normalised_key(first) or not second.strip():
            problems.add(path, number, f"an empty field (expected \"{what}\")")
            continue
        rows.append((number, first.strip(), second.strip()))
    return rows


def parse_arguments(argv):
    """Returns (output, sources): sources in command-line order."""
    output = None
    sources = []
    i = 0
    while i < len(argv):
        option = argv[i]
        if option in ("-h", "--help"):
            print(__doc__)
            sys.exit(0)
        if i + 1 >= len(argv):
            raise ValueError(f"{option} needs a value")
        value = argv[i + 1]
        i += 2
        if option in ("-o", "--output"):
            output = value
        elif option == "--json":
            sources.append(["json", value])
        elif option == "--tsv":
            sources.append(["tsv", value, None])
        elif option == "--dict":
            if not sources or sources[-1][0] != "tsv" or sources[-1][2] is not None:
                raise ValueError("--dict NAME names the --tsv FILE just before it")
            if not value.strip():
                raise ValueError("--dict needs a non-empty name")
            sources[-1][2] = value
        elif option == "--forms":
            sources.append(["forms", value])
        else:
            raise ValueError(f"unknown option {option}")
    if not output:
        raise ValueError("the output file (-o) is missing")
    for source in sources:
        if source[0] == "tsv" and source[2] is None:
            raise ValueError(f"--tsv {source[1]} needs --dict NAME after it")
    if not any(source[0] in ("json", "tsv") for source in sources) and not any(
        source[0] == "forms" for source in sources
    ):
        raise ValueError("no source given")
    return output, sources


def collect(sources, problems):
    entries = []  # (key, word, dict, meaning) in source order
    forms = []  # (path, line, form key, headword key)
    for source in sources:
        problems.know(source[1])
    for source in sources:
        kind, path = source[0], source[1]
        if kind == "json":
            for _line, word, name, meaning in json_entries(path, problems):
                entries.append((normalised_key(word), word, name, meaning))
        elif kind == "tsv":
            for _line, headword, meaning in tsv_rows(path, problems, "headword<TAB>meaning"):
                entries.append((normalised_key(headword), headword, source[2], meaning))
        else:
            for line, form, headword in tsv_rows(path, problems, "inflected form<TAB>headword"):
                forms.append((path, line, normalised_key(form), normalised_key(headword)))
    # A form must lead to an entry of this file, unless the file holds forms only.
    keys = {entry[0] for entry in entries}
    seen = set()
    kept_forms = []
    for path, line, form, headword in forms:
        if keys and headword not in keys:
            problems.add(path, line, f"the headword {headword} has no entry")
            continue
        if (form, headword) not in seen:
            seen.add((form, headword))
            kept_forms.append((form, headword))
    return entries, kept_forms


def write_dictionary(output, entries, forms):
    with built_in_place(output) as connection:
        connection.execute(f"PRAGMA user_version = {SCHEMA_VERSION}")
        connection.execute("BEGIN")
        for statement in SCHEMA_STATEMENTS:
            connection.execute(statement)
        connection.executemany("INSERT INTO entries (key, word, dict, meaning) VALUES (?, ?, ?, ?)", entries)
        connection.executemany("INSERT INTO forms (form, headword) VALUES (?, ?)", forms)
        for statement in INDEX_STATEMENTS:
            connection.execute(statement)
        connection.execute("COMMIT")


def main(argv):
    try:
        output, sources = parse_arguments(argv)
    except ValueError as error:
        print(f"build_dictionary.py: {error}\n{USAGE}", file=sys.stderr)
        return 2
    problems = Problems()
    entries, forms = collect(sources, problems)
    if problems.lines:
        for line in problems.lines:
            print(line, file=sys.stderr)
        print(f"build_dictionary.py: {len(problems.lines)} bad row(s); {output} was not written", file=sys.stderr)
        return 1
    try:
        write_dictionary(output, entries, forms)
    except (OSError, sqlite3.Error) as error:
        print(f"build_dictionary.py: {output} could not be written: {error}", file=sys.stderr)
        return 1
    dictionaries = len({entry[2] for entry in entries})
    print(f"{output}: {len(entries)} entries in {dictionaries} dictionaries, {len(forms)} forms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Builds the search index of a library: one SQLite file (FTS5) that the reader searches.

The library is a folder laid out as the site: books.json, and in the folder of every book, part
and chapter group a slokas.json and an analysis.json. The index holds every verse (its place and
its lines) and, from the analyses, each word's surface form, its stem (the head of
"morph_in_context", the text before the first "{") and its English meaning. A verse without an
analysis is searchable by the words of its lines.

Keys are compared after Unicode NFC and without ZWNJ/ZWJ (U+200C, U+200D), as the dictionary's
are. Every Devanagari key is stored twice: as it stands, and in a plain Latin folding (IAST
without diacritics, lower case), so that a query typed in IAST, Harvard-Kyoto or plain ASCII finds
it once the reader has folded it the same way.

The part and section of a verse are stored as the navigation stores them: a book whose only part
is unnamed and holds one unnamed chapter group has the text "null" for both.

The file is built beside the output under a temporary name and renamed into place only when
complete; the same library gives a byte-identical file.

Usage: build_search_index.py LIBRARY_FOLDER [-o OUT.sqlite]   (default LIBRARY_FOLDER/search.sqlite)
"""

import functools
import json
import re
import os
import sqlite3
import sys
import unicodedata

from sqlite_file import built_in_place

SCHEMA_VERSION = 1

# Devanagari combining marks (signs, vowel signs, nukta, virama, accents): parts of a word, not
# separators. unicode61 would otherwise cut "धर्मक्षेत्र" at every vowel sign and virama.
DEVANAGARI_MARKS = "".join(
    chr(c) for c in list(range(0x0900, 0x0904)) + list(range(0x093A, 0x0950)) + list(range(0x0951, 0x0958))
    + [0x0962, 0x0963])
TOKENIZER = f"unicode61 remove_diacritics 0 tokenchars '{DEVANAGARI_MARKS}'"

SCHEMA_STATEMENTS = (
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE verses (id INTEGER PRIMARY KEY, book TEXT NOT NULL, part TEXT NOT NULL, section TEXT NOT NULL,"
    " chapter TEXT NOT NULL, slokano TEXT NOT NULL, lines TEXT NOT NULL)",
    "CREATE TABLE words (id INTEGER PRIMARY KEY, verse INTEGER NOT NULL, line INTEGER NOT NULL, word TEXT NOT NULL,"
    " sandhied TEXT NOT NULL, stem TEXT NOT NULL, meaning TEXT NOT NULL)",
    "CREATE VIRTUAL TABLE word_index USING fts5(surface, stem, meaning, content='', columnsize=0, detail=column,"
    f" prefix='2 3', tokenize=\"{TOKENIZER}\")",
)

USAGE = "usage: build_search_index.py LIBRARY_FOLDER [-o OUT.sqlite]"

# Devanagari to IAST without diacritics.
_CONSONANTS = {
    "क": "k", "ख": "kh", "ग": "g", "घ": "gh", "ङ": "n",
    "च": "c", "छ": "ch", "ज": "j", "झ": "jh", "ञ": "n",
    "ट": "t", "ठ": "th", "ड": "d", "ढ": "dh", "ण": "n",
    "त": "t", "थ": "th", "द": "d", "ध": "dh", "न": "n",
    "प": "p", "फ": "ph", "ब": "b", "भ": "bh", "म": "m",
    "य": "y", "र": "r", "ल": "l", "व": "v", "ळ": "l",
    "श": "s", "ष": "s", "स": "s", "ह": "h",
}
_VOWELS = {
    "अ": "a", "आ": "a", "इ": "i", "ई": "i", "उ": "u", "ऊ": "u", "ऋ": "r", "ॠ": "r",
    "ऌ": "l", "ॡ": "l", "ए": "e", "ऐ": "ai", "ओ": "o", "औ": "au",
}
_VOWEL_SIGNS = {
    "ा": "a", "ि": "i", "ी": "i", "ु": "u", "ू": "u", "ृ": "r", "ॄ": "r", "ॢ": "l", "ॣ": "l",
    "े": "e", "ै": "ai", "ो": "o", "ौ": "au",
}
_OTHERS = {"ं": "m", "ँ": "m", "ः": "h", "ऽ": "", "ॐ": "om", "।": " ", "॥": " "}
_VIRAMA = "्"
_NUKTA = "़"


@functools.lru_cache(maxsize=1 << 18)
def normalised_key(text):
    """The form in which keys are stored and compared (the dictionary's rule)."""
    if "\u200c" in text or "\u200d" in text:
        text = text.replace("\u200c", "").replace("\u200d", "")
    if not unicodedata.is_normalized("NFC", text):
        text = unicodedata.normalize("NFC", text)
    return text.strip()


# A consonant (with its nukta) that no vowel sign or virama follows carries the inherent "a":
# it is written out as the independent vowel, and then every character maps on its own.
_INHERENT_A = re.compile("([\u0915-\u0939\u0958-\u095f]\u093c?)(?![\u093c-\u094d\u0962\u0963])")
_LATIN = str.maketrans({
    **_CONSONANTS, **_VOWELS, **_VOWEL_SIGNS, **_OTHERS, _VIRAMA: "", _NUKTA: "",
    **{chr(0x0966 + digit): str(digit) for digit in range(10)},
})


@functools.lru_cache(maxsize=1 << 18)
def latin_folding(text):
    """Devanagari in IAST without diacritics, lower case; other letters lose their marks."""
    folded = _INHERENT_A.sub("\\1अ", text).translate(_LATIN)
    if folded.isascii():
        return folded.lower()
    decomposed = unicodedata.normalize("NFD", folded)
    return "".join(ch for ch in decomposed if not unicodedata.combining(ch)).lower()


_DEVANAGARI = re.compile("[\u0900-\u097f]")


def has_devanagari(text):
    return _DEVANAGARI.search(text) is not None


@functools.lru_cache(maxsize=1 << 18)
def keys_of(*texts):
    """The distinct keys of the texts, each with its Latin folding, as one indexed text."""
    keys = []
    for text in texts:
        key = normalised_key(text)
        if not key or key == "-":
            continue
        for form in (key, latin_folding(key)) if has_devanagari(key) else (key,):
            if form not in keys:
                keys.append(form)
    return " ".join(keys)


def text_form(value):
    """The text form by which a verse or an analysis names its chapter and verse number."""
    if isinstance(value, str):
        return value
    if isinstance(value, int) and not isinstance(value, bool):
        return str(value)
    return None


def level_is_missing(name):
    return name == "" or name == "null"


class Library:
    def __init__(self, root):
        self.root = root
        self.warnings = []

    def document(self, folder, name):
        """The JSON array in folder/name, or [] (with a warning) when missing or not an array."""
        path = os.path.join(self.root, *folder, name)
        value = []
        try:
            with open(path, "rb") as f:
                loaded = json.loads(f.read().decode("utf-8-sig"))
            if isinstance(loaded, list):
                value = loaded
            else:
                self.warnings.append(f"{path}: not a JSON array; skipped")
        except FileNotFoundError:
            pass
        except (OSError, UnicodeDecodeError, ValueError) as error:
            self.warnings.append(f"{path}: cannot be read ({error}); skipped")
        return value


def verse_lines(element):
    spart = element.get("spart")
    if isinstance(spart, str):
        return spart.split("#")
    sparts = element.get("sparts")
    if isinstance(sparts, list) and all(isinstance(line, str) for line in sparts):
        return sparts
    return []


def chapter_verses(verses, chapter):
    """The verses of one chapter, keyed by verse number in first-seen order, last content kept."""
    kept = {}
    for element in verses:
        if not isinstance(element, dict) or text_form(element.get("chaptno")) != chapter:
            continue
        slokano = element.get("slokano")
        if not isinstance(slokano, str):
            continue
        kept[slokano] = verse_lines(element)
    return kept


def analyses_by_verse(analyses):
    grouped = {}
    for element in analyses:
        if not isinstance(element, dict):
            continue
        place = (text_form(element.get("chaptno")), text_form(element.get("slokano")))
        grouped.setdefault(place, []).append(element)
    return grouped


def string_of(element, key):
    value = element.get(key)
    return value if isinstance(value, str) else ""


def line_of(lines, *forms):
    """The number of the first line (normalised) that holds one of the forms, tried in order."""
    for form in forms:
        if form:
            for number, line in enumerate(lines):
                if form in line:
                    return number
    return 0


def collect(library):
    """Yields (verse row, [word rows]) in library order."""
    try:
        with open(os.path.join(library.root, "books.json"), "rb") as f:
            books = json.loads(f.read().decode("utf-8-sig"))
    except (OSError, UnicodeDecodeError, ValueError) as error:
        raise ValueError(f"{os.path.join(library.root, 'books.json')} cannot be read ({error})") from error
    if not isinstance(books, list):
        raise ValueError(f"{os.path.join(library.root, 'books.json')} is not a list of books")
    # The documents of the folder last read: groups of one folder usually follow each other, and only
    # one folder's documents are held at a time.
    held_folder = None
    verses = analyses = None
    for book in books:
        if not isinstance(book, dict) or not isinstance(book.get("book"), str):
            continue
        name = book["book"]
        parts = [p for p in book.get("part1") or [] if isinstance(p, dict)]
        flat = (len(parts) == 1 and not parts[0].get("part") and len(parts[0].get("part2") or []) == 1
                and not (parts[0].get("part2") or [{}])[0].get("part"))
        for part in parts:
            part_name = part.get("part") if isinstance(part.get("part"), str) else ""
            for group in part.get("part2") or []:
                if not isinstance(group, dict):
                    continue
                group_name = group.get("part") if isinstance(group.get("part"), str) else ""
                folder = [name] + [level for level in (part_name, group_name) if not level_is_missing(level)]
                if folder != held_folder:
                    verses = analyses = None
                    verses = library.document(folder, "slokas.json")
                    analyses = analyses_by_verse(library.document(folder, "analysis.json"))
                    held_folder = folder
                place = ("null", "null") if flat else (part_name, group_name)
                for chapter in group.get("chapters") or []:
                    if not isinstance(chapter, str):
                        continue
                    for slokano, lines in chapter_verses(verses, chapter).items():
                        yield (name, place[0], place[1], chapter, slokano, lines), \
                            word_rows(lines, analyses.get((chapter, slokano), []))


def word_rows(lines, analyses):
    """(line, word, sandhied, stem, meaning) for every word of the verse."""
    rows = []
    keyed_lines = [normalised_key(line) for line in lines]
    for element in analyses:
        word = normalised_key(string_of(element, "word"))
        sandhied = normalised_key(string_of(element, "sandhied_word"))
        morph = string_of(element, "morph_in_context")
        stem = normalised_key(morph.split("{", 1)[0])
        if stem == "-":
            stem = ""
        meaning = string_of(element, "english_meaning").strip()
        if meaning == "-":
            meaning = ""
        if word or sandhied or stem:
            rows.append((line_of(keyed_lines, sandhied, word), word, sandhied, stem, meaning))
    if not analyses:
        for number, line in enumerate(lines):
            for token in normalised_key(line).split():
                if any(ch.isalpha() for ch in token):
                    rows.append((number, token, token, "", ""))
    return rows


def write_index(output, rows):
    counts = [0, 0]
    with built_in_place(output) as connection:
        connection.execute("PRAGMA cache_size = -262144")  # 256 MiB: the full-text merges stay in memory
        connection.execute(f"PRAGMA user_version = {SCHEMA_VERSION}")
        connection.execute("BEGIN")
        for statement in SCHEMA_STATEMENTS:
            connection.execute(statement)
        connection.execute("INSERT INTO meta VALUES ('schema', ?)", (str(SCHEMA_VERSION),))
        verse_id = 0
        word_id = 0
        for verse, words in rows:
            verse_id += 1
            connection.execute("INSERT INTO verses VALUES (?, ?, ?, ?, ?, ?, ?)",
                               (verse_id,) + verse[:5] + ("\n".join(verse[5]),))
            word_batch = []
            index_batch = []
            for line, word, sandhied, stem, meaning in words:
                word_id += 1
                word_batch.append((word_id, verse_id, line, word, sandhied, stem, meaning))
                index_batch.append((word_id, keys_of(word, sandhied), keys_of(stem), meaning))
            connection.executemany("INSERT INTO words VALUES (?, ?, ?, ?, ?, ?, ?)", word_batch)
            connection.executemany("INSERT INTO word_index (rowid, surface, stem, meaning) VALUES (?, ?, ?, ?)",
                                   index_batch)
        counts = [verse_id, word_id]
        connection.execute("INSERT INTO word_index (word_index) VALUES ('optimize')")
        connection.execute("COMMIT")
    return counts


def main(argv):
    output = None
    folder = None
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "-o" and args:
            output = args.pop(0)
        elif not arg.startswith("-") and folder is None:
            folder = arg
        else:
            print(f"build_search_index.py: unexpected argument {arg!r}\n{USAGE}", file=sys.stderr)
            return 2
    if folder is None:
        print(USAGE, file=sys.stderr)
        return 2
    if output is None:
        output = os.path.join(folder, "search.sqlite")
    library = Library(folder)
    try:
        verses, words = write_index(output, collect(library))
    except ValueError as error:
        print(f"build_search_index.py: {error}; {output} was not written", file=sys.stderr)
        return 1
    except (OSError, sqlite3.Error) as error:
        print(f"build_search_index.py: {output} could not be written: {error}", file=sys.stderr)
        return 1
    for warning in library.warnings:
        print(warning, file=sys.stderr)
    print(f"{output}: {verses} verses, {words} words")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

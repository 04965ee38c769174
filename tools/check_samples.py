#!/usr/bin/env python3
"""Validate the bundled sample library under samples/site/books/data/books.

Checks, for the library as a whole:
  * every books.json / slokas.json / analysis.json is strict UTF-8 JSON of the
    expected shape and key types;
  * the folder layout matches books.json: book folder, then the part folder
    and the section folder, each left out when its name is empty or "null";
    no verse or analysis file lies outside those folders;
  * every verse has string "chaptno" and "slokano", names a chapter of its
    folder, and is unique within its folder; every chapter has verses;
  * every analysed verse exists in slokas.json of the same folder, and every
    analysis object has "word", a "#RRGGBB" "bgcolor" and all thirteen
    attribute keys as strings.
And, for the analyses as teaching material:
  * "poem" numbers the words 1..N in array order; "anvaya_no" is unique and of
    the form "S.N";
  * every verse has an analysis;
  * "kaaraka_sambandha" and "possible_relations" are "-" or "relation,target"
    where the target is the anvaya number of another word of the same verse;
  * "morph_in_context" has a head before its first "{";
And, for the bundled dictionary's source (samples/dictionary):
  * entries.json is an array of {"word", "dict", "meaning"} strings, and
    forms.tsv holds "inflected form<TAB>headword" lines whose headword has an
    entry ("#" lines are comments);
  * every word a reader can look up has an entry, directly or through
    forms.tsv: on the desktop the head of "morph_in_context" (the text before
    its first "{"), on the phone the "word" itself. Keys are compared after
    Unicode NFC, without U+200C/U+200D and surrounding white space, as the
    dictionary compares them.
  * the "sandhied_word" chunks, read in order, spell the verse text (a chunk
    the verse repeats back to back counts once, as neighbouring words that
    share one chunk cannot be told from two equal chunks).

And the sentence graphs, with the reader's own graph code (the check_graphs program the build makes):
every verse's relations (no relation to a position no word has, none to the word itself, no
cycle, no shared or missing position) and its drawing (no arc's line passes behind a label).

Usage: check_samples.py [--graph-checker PROGRAM] [library-root [dictionary-folder]]
The graph checker is looked for as build/check_graphs beside the source tree when not given.
Prints a summary and exits 1 when anything is wrong.
"""
import json
import os
import re
import subprocess
import sys
import unicodedata

ATTRIBUTE_KEYS = [
    "anvaya_no", "poem", "sandhied_word", "morph_analysis", "morph_in_context",
    "kaaraka_sambandha", "possible_relations", "samAsa", "prayoga", "sarvanAma",
    "name_classification", "hindi_meaning", "english_meaning",
]
VERSE_OPTIONAL_TEXT_KEYS = ["_id", "spart1", "spart2", "book", "part1", "part2"]
COLOUR = re.compile(r"^#[0-9A-Fa-f]{6}$")
ANVAYA = re.compile(r"^[0-9]+\.[0-9]+$")
RELATION = re.compile(r"^([^,]+),(.+)$")
DATA_FILES = ("books.json", "slokas.json", "analysis.json")


class Checker:
    def __init__(self, root):
        self.root = root
        self.errors = []

    def err(self, where, message):
        self.errors.append(f"{where}: {message}")

    def load(self, rel):
        path = os.path.join(self.root, rel)
        try:
            with open(path, "rb") as f:
                raw = f.read()
        except OSError as e:
            self.err(rel, f"cannot read ({e.strerror})")
            return None
        if raw.startswith(b"\xef\xbb\xbf"):
            self.err(rel, "starts with a byte order mark")
        try:
            return json.loads(raw.decode("utf-8"))
        except UnicodeDecodeError as e:
            self.err(rel, f"not UTF-8 ({e})")
        except json.JSONDecodeError as e:
            self.err(rel, f"not JSON ({e})")
        return None

    # ------------------------------------------------------------ books.json
    def check_books(self):
        books = self.load("books.json")
        folders = {}  # folder -> ordered list of chapters
        chapters = 0
        if books is None:
            return folders, 0, 0
        if not isinstance(books, list) or not books:
            self.err("books.json", "must be a non-empty array")
            return folders, 0, 0
        for bi, book in enumerate(books):
            where = f"books.json[{bi}]"
            if not isinstance(book, dict):
                self.err(where, "book is not an object")
                continue
            name = book.get("book")
            if not isinstance(name, str) or not name:
                self.err(where, '"book" must be a non-empty string')
                continue
            parts = book.get("part1")
            if not isinstance(parts, list) or not parts:
                self.err(where, '"part1" must be a non-empty array')
                continue
            for pi, part in enumerate(parts):
                pwhere = f"{where}.part1[{pi}]"
                if not isinstance(part, dict):
                    self.err(pwhere, "part is not an object")
                    continue
                pname = part.get("part")
                if pname is not None and not isinstance(pname, str):
                    self.err(pwhere, '"part" must be a string')
                    continue
                groups = part.get("part2")
                if not isinstance(groups, list) or not groups:
                    self.err(pwhere, '"part2" must be a non-empty array')
                    continue
                for gi, group in enumerate(groups):
                    gwhere = f"{pwhere}.part2[{gi}]"
                    if not isinstance(group, dict):
                        self.err(gwhere, "section is not an object")
                        continue
                    gname = group.get("part")
                    if gname is not None and not isinstance(gname, str):
                        self.err(gwhere, '"part" must be a string')
                        continue
                    chs = group.get("chapters")
                    if not isinstance(chs, list) or not chs or \
                            not all(isinstance(c, str) and c for c in chs):
                        self.err(gwhere, '"chapters" must be a non-empty array of non-empty strings')
                        continue
                    folder = folder_of(name, pname, gname)
                    known = folders.setdefault(folder, [])
                    for c in chs:
                        if c in known:
                            self.err(gwhere, f'chapter "{c}" listed twice for folder "{folder}"')
                        else:
                            known.append(c)
                            chapters += 1
        return folders, len(books), chapters

    # ---------------------------------------------------------- slokas.json
    def check_slokas(self, folder, chapters):
        rel = os.path.join(folder, "slokas.json")
        data = self.load(rel)
        verses = {}  # (chapter, slokano) -> list of lines
        if data is None:
            return verses
        if not isinstance(data, list):
            self.err(rel, "must be an array")
            return verses
        for i, v in enumerate(data):
            where = f"{rel}[{i}]"
            if not isinstance(v, dict):
                self.err(where, "verse is not an object")
                continue
            ch, no = v.get("chaptno"), v.get("slokano")
            if not isinstance(ch, str) or not isinstance(no, str) or not no:
                self.err(where, '"chaptno" and "slokano" must be strings')
                continue
            for k in VERSE_OPTIONAL_TEXT_KEYS:
                if k in v and v[k] is not None and not isinstance(v[k], str):
                    self.err(where, f'"{k}" must be a string')
            if isinstance(v.get("spart"), str):
                lines = v["spart"].split("#")
            elif isinstance(v.get("sparts"), list) and all(isinstance(s, str) for s in v["sparts"]):
                lines = v["sparts"]
            else:
                self.err(where, 'needs "spart" (string) or "sparts" (array of strings)')
                continue
            if not any(line.strip() for line in lines):
                self.err(where, "verse has no text")
            if ch not in chapters:
                self.err(where, f'chapter "{ch}" is not listed for this folder in books.json')
            if (ch, no) in verses:
                self.err(where, f"verse {ch}.{no} appears twice")
            verses[(ch, no)] = lines
        for c in chapters:
            if not any(ch == c for ch, _ in verses):
                self.err(rel, f'chapter "{c}" has no verses')
        return verses

    # -------------------------------------------------------- analysis.json
    def check_analysis(self, folder, verses):
        rel = os.path.join(folder, "analysis.json")
        data = self.load(rel)
        by_verse = {}
        if data is None:
            return by_verse
        if not isinstance(data, list):
            self.err(rel, "must be an array")
            return by_verse
        for i, a in enumerate(data):
            where = f"{rel}[{i}]"
            if not isinstance(a, dict):
                self.err(where, "analysis is not an object")
                continue
            ch, no = a.get("chaptno"), a.get("slokano")
            if not isinstance(ch, str) or not isinstance(no, str):
                self.err(where, '"chaptno" and "slokano" must be strings')
                continue
            if (ch, no) not in verses and (ch, no) not in by_verse:
                self.err(where, f"analyses verse {ch}.{no}, which slokas.json lacks")
            if not isinstance(a.get("word"), str) or not a["word"]:
                self.err(where, '"word" must be a non-empty string')
            if not isinstance(a.get("bgcolor"), str) or not COLOUR.match(a["bgcolor"]):
                self.err(where, f'"bgcolor" must be "#RRGGBB", not {a.get("bgcolor")!r}')
            by_verse.setdefault((ch, no), []).append(a)
            missing = [k for k in ATTRIBUTE_KEYS if not isinstance(a.get(k), str)]
            if missing:
                self.err(where, "missing or non-string attribute keys: " + ", ".join(missing))
                continue
            empty = [k for k in ATTRIBUTE_KEYS if not a[k].strip()]
            if empty:
                self.err(where, "empty attribute values: " + ", ".join(empty))
        for key, words in by_verse.items():
            if key in verses:
                self.check_verse_analysis(f"{rel} verse {key[0]}.{key[1]}", verses[key], words)
        return by_verse

    def check_verse_analysis(self, where, lines, words):
        if any(not isinstance(w.get(k), str) for w in words for k in ATTRIBUTE_KEYS):
            return  # already reported
        poems = [w["poem"] for w in words]
        if poems != [str(n) for n in range(1, len(words) + 1)]:
            self.err(where, f'"poem" must number the words 1..{len(words)} in order, got {poems}')
        anvaya = [w["anvaya_no"] for w in words]
        bad = [x for x in anvaya if not ANVAYA.match(x)]
        if bad:
            self.err(where, f'"anvaya_no" not of the form S.N: {bad}')
        dup = sorted({x for x in anvaya if anvaya.count(x) > 1})
        if dup:
            self.err(where, f'"anvaya_no" repeated: {dup}')
        targets = set(anvaya)
        for w in words:
            for key in ("kaaraka_sambandha", "possible_relations"):
                value = w[key]
                if value == "-":
                    continue
                m = RELATION.match(value)
                if not m:
                    self.err(where, f'{w["word"]}: {key} {value!r} is not "relation,target"')
                    continue
                target = m.group(2)
                if target == w["anvaya_no"]:
                    self.err(where, f'{w["word"]}: {key} points at the word itself')
                elif target not in targets:
                    self.err(where, f'{w["word"]}: {key} {value!r} names anvaya_no {target!r}, '
                                    "which no word of this verse has")
            mic = w["morph_in_context"]
            if mic != "-" and (mic.startswith("{") or not mic.split("{", 1)[0].strip()):
                self.err(where, f'{w["word"]}: morph_in_context {mic!r} has no head before "{{"')
            if "{" not in w["morph_analysis"]:
                self.err(where, f'{w["word"]}: morph_analysis {w["morph_analysis"]!r} has no "{{...}}" group')
        chunks = []
        for w in words:
            if not chunks or chunks[-1] != w["sandhied_word"]:
                chunks.append(w["sandhied_word"])
        # Words that share a chunk carry the same "sandhied_word", so a chunk the
        # verse repeats back to back ("kaH kaH") reads as one chunk here: compare
        # the verse with such repeats folded the same way.
        text = fold_repeats(verse_tokens(lines))
        if chunks != text:
            self.err(where, "sandhied words do not spell the verse:\n"
                     f"    words: {' '.join(chunks)}\n    verse: {' '.join(text)}")

    # ----------------------------------------------------------------- run
    def stray_files(self, folders):
        expected = {os.path.normpath(os.path.join(f, n)) for f in folders
                    for n in ("slokas.json", "analysis.json")}
        expected.add("books.json")
        for dirpath, _dirs, files in os.walk(self.root):
            for name in files:
                rel = os.path.normpath(os.path.relpath(os.path.join(dirpath, name), self.root))
                if name in DATA_FILES and rel not in expected:
                    self.err(rel, "lies in no folder that books.json describes")

    # ------------------------------------------------------------ dictionary
    def load_dictionary(self, folder):
        """The normalised keys that find an entry: headwords, then forms."""
        entries_rel = os.path.join(folder, "entries.json")
        forms_rel = os.path.join(folder, "forms.tsv")
        keys = set()
        names = set()
        try:
            with open(entries_rel, "rb") as f:
                entries = json.loads(f.read().decode("utf-8"))
        except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
            self.err(entries_rel, f"cannot read ({e})")
            return None
        if not isinstance(entries, list) or not entries:
            self.err(entries_rel, "must be a non-empty array")
            return None
        for i, e in enumerate(entries):
            if not isinstance(e, dict) or \
                    not all(isinstance(e.get(k), str) and e[k].strip() for k in ("word", "dict", "meaning")):
                self.err(f"{entries_rel}[{i}]", 'needs non-empty strings "word", "dict" and "meaning"')
                continue
            keys.add(dictionary_key(e["word"]))
            names.add(e["dict"])
        nforms = 0
        try:
            with open(forms_rel, "rb") as f:
                lines = f.read().decode("utf-8").split("\n")
        except (OSError, UnicodeDecodeError) as e:
            self.err(forms_rel, f"cannot read ({e})")
            return keys, names, len(keys), 0
        forms = set()
        for n, line in enumerate(lines, 1):
            line = line.rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 2 or not fields[0].strip() or not fields[1].strip():
                self.err(f"{forms_rel}:{n}", 'not "form<TAB>headword"')
                continue
            if dictionary_key(fields[1]) not in keys:
                self.err(f"{forms_rel}:{n}", f"headword {fields[1]!r} has no entry")
                continue
            forms.add(dictionary_key(fields[0]))
            nforms += 1
        return keys | forms, names, len(keys), nforms

    def check_links(self, found, analyses):
        """Every word the desktop table or the phone links can be looked up."""
        linked = set()
        for where, w in analyses:
            mic = w.get("morph_in_context")
            wanted = []
            if isinstance(mic, str) and mic != "-" and mic.split("{", 1)[0].strip():
                wanted.append(("desktop", mic.split("{", 1)[0]))
            if isinstance(w.get("word"), str) and w["word"]:
                wanted.append(("phone", w["word"]))
            for layout, text in wanted:
                linked.add(text)
                if dictionary_key(text) not in found:
                    self.err(where, f"{layout} looks up {text!r}, which has no dictionary entry")
        return len(linked)

    def check_graphs(self, checker):
        """Runs the graph checker over the library: its fault lines become errors."""
        if checker is None or not os.access(checker, os.X_OK):
            self.err("graphs", "the graph checker was not found (build the check_graphs target, or give "
                               "--graph-checker PROGRAM)")
            return
        done = subprocess.run([checker, self.root], capture_output=True, text=True)
        lines = done.stdout.splitlines()
        for line in lines[:-1] if lines else []:
            self.err("graphs", line)
        if done.returncode == 2 or not lines:
            self.err("graphs", f"the graph checker failed: {done.stderr.strip()}")
        elif lines:
            print(lines[-1])

    def run(self, dictionary=None, graph_checker=None):
        folders, nbooks, nchapters = self.check_books()
        nverses = nanalysed = nwords = 0
        analyses = []
        for folder, chapters in folders.items():
            if not os.path.isdir(os.path.join(self.root, folder)):
                self.err(folder, "folder described by books.json is missing")
                continue
            verses = self.check_slokas(folder, chapters)
            analysed = self.check_analysis(folder, verses)
            for key in verses:
                if key not in analysed:
                    self.err(os.path.join(folder, "analysis.json"), f"verse {key[0]}.{key[1]} has no analysis")
            for key, words in analysed.items():
                analyses += [(f"{folder} verse {key[0]}.{key[1]}", w) for w in words]
            nverses += len(verses)
            nanalysed += sum(1 for k in analysed if k in verses)
            nwords += sum(len(v) for v in analysed.values())
        self.stray_files(folders)
        print(f"books: {nbooks}  chapter folders: {len(folders)}  chapters: {nchapters}  "
              f"verses: {nverses}  analysed verses: {nanalysed}  words: {nwords}")
        if dictionary is not None:
            loaded = self.load_dictionary(dictionary)
            if loaded is not None:
                found, names, nheadwords, nforms = loaded
                nlinked = self.check_links(found, analyses)
                print(f"dictionaries: {len(names)}  headwords: {nheadwords}  forms: {nforms}  "
                      f"linked words: {nlinked}")
        self.check_graphs(graph_checker)
        for e in self.errors:
            print("ERROR " + e)
        print("OK" if not self.errors else f"{len(self.errors)} error(s)")
        return not self.errors


def folder_of(book, part, section):
    levels = [book] + [x for x in (part, section) if x not in (None, "", "null")]
    return os.path.join(*levels)


def verse_tokens(lines):
    """The verse's words as written: dandas and verse numbers removed."""
    text = " ".join(lines)
    text = re.sub(r"[।॥|]", " ", text)
    text = re.sub(r"(?<!\S)[0-9०-९.]+(?!\S)", " ", text)
    return text.split()


def dictionary_key(text):
    """A look-up key as the dictionary compares it."""
    text = unicodedata.normalize("NFC", text.strip())
    return text.replace("\u200c", "").replace("\u200d", "")


def fold_repeats(tokens):
    """The tokens with each run of equal neighbours kept once."""
    return [t for i, t in enumerate(tokens) if i == 0 or tokens[i - 1] != t]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "samples", "site", "books", "data", "books")
    args = sys.argv[1:]
    checker = os.path.join(here, "..", "build", "check_graphs")
    if len(args) >= 2 and args[0] == "--graph-checker":
        checker = args[1]
        args = args[2:]
    root = os.path.normpath(args[0] if len(args) > 0 else default)
    dictionary = os.path.normpath(args[1] if len(args) > 1
                                  else os.path.join(here, "..", "samples", "dictionary"))
    for folder in (root, dictionary):
        if not os.path.isdir(folder):
            print(f"ERROR {folder}: no such folder")
            return 1
    return 0 if Checker(root).run(dictionary, os.path.normpath(checker)) else 1


if __name__ == "__main__":
    sys.exit(main())

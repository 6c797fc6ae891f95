#!/usr/bin/env python3
"""Writes the Turkish special-words file (tr_TR.nvsw) from installed data.

Usage: make-nvsw.py OUT [--iso-codes DIR] [--locale DIR] [--extra FILE]

Entries:
  Country       the Turkish names of the countries of ISO 3166-1 (short, common
                and official names), as Debian's iso-codes translates them;
                names of several words are kept whole.
  City          the names of Turkey's provinces (the TR-xx codes of ISO 3166-2).
  Acronym,      the hand-made list in --extra (term TAB type).
  Organisation

The file is UTF-8 with a byte-order mark, one "term TAB type" per line, CR LF
line ends, sorted, without duplicates.
"""
import gettext
import json
import os
import sys


def option(args, name, default):
    if name in args:
        return args[args.index(name) + 1]
    return default


def catalog(path):
    with open(path, "rb") as f:
        return gettext.GNUTranslations(f)._catalog


def countries(iso_dir, locale_dir):
    with open(os.path.join(iso_dir, "iso_3166-1.json"), encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    turkish = catalog(os.path.join(locale_dir, "iso_3166-1.mo"))
    names = set()
    for entry in entries:
        for field in ("name", "common_name", "official_name"):
            english = entry.get(field)
            # Only names the catalog translates: an untranslated one would be
            # the English name.
            if english and turkish.get(english):
                names.add(turkish[english].strip())
    return names


def provinces(iso_dir):
    with open(os.path.join(iso_dir, "iso_3166-2.json"), encoding="utf-8") as f:
        entries = json.load(f)["3166-2"]
    return {e["name"].strip() for e in entries if e["code"].startswith("TR-")}


def extra(path):
    result = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            term, kind = line.split("\t")
            result.append((term, kind))
    return result


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("--"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = args[0]
    iso_dir = option(args, "--iso-codes", "/usr/share/iso-codes/json")
    locale_dir = option(args, "--locale", "/usr/share/locale/tr/LC_MESSAGES")
    extra_file = option(args, "--extra", os.path.join(os.path.dirname(__file__), "tr_TR-organisations.txt"))

    entries = {}
    for name in countries(iso_dir, locale_dir):
        entries.setdefault(name, "Country")
    for name in provinces(iso_dir):
        entries.setdefault(name, "City")
    for term, kind in extra(extra_file):
        entries.setdefault(term, kind)
    if len(entries) < 300:
        print("make-nvsw.py: too few entries (%d); is iso-codes installed?" % len(entries), file=sys.stderr)
        return 1

    lines = ["# Special words for the Turkish spell checker: names that are never reported.",
             "# Generated at build time from iso-codes (countries, Turkey's provinces) and a",
             "# list of acronyms and organisations. One entry per line: term TAB type.",
             "#"]
    lines += ["%s\t%s" % (term, entries[term]) for term in sorted(entries)]
    text = "\ufeff" + "".join(line + "\r\n" for line in lines)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

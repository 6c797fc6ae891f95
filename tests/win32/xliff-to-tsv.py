#!/usr/bin/env python3
"""Writes the segments of an XLIFF 1.2 file as TSV lines "id<TAB>source<TAB>target"
(UTF-8), the way the stand-in host passes them to the plug-in: inline markup
kept as it is written, character references and entities of the text decoded.

    xliff-to-tsv.py IN.xlf OUT.tsv
"""
import html
import re
import sys

UNIT = re.compile(r'<trans-unit\b[^>]*\bid="([^"]*)"[^>]*>(.*?)</trans-unit>', re.S)


def inner(element, body):
    match = re.search(r'<%s\b[^>]*>(.*?)</%s>' % (element, element), body, re.S)
    return match.group(1) if match else ''


def text(raw):
    # Decode only outside markup: a tag stays as written.
    parts = re.split(r'(<[^>]*>)', raw)
    return ''.join(p if p.startswith('<') else html.unescape(p) for p in parts)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding='utf-8') as f:
        document = f.read()
    with open(target, 'w', encoding='utf-8', newline='\n') as out:
        for unit_id, body in UNIT.findall(document):
            fields = [html.unescape(unit_id), text(inner('source', body)), text(inner('target', body))]
            out.write('\t'.join(f.replace('\t', ' ').replace('\n', ' ') for f in fields) + '\n')


if __name__ == '__main__':
    main()

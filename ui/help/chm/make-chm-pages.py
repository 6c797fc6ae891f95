#!/usr/bin/env python3
"""Writes the compiled help's project folder from the one help page.

    make-chm-pages.py HELP.html CHM_SOURCE_DIR OUT_DIR

The help page (ui/help/NorvixSpellerHelp.html, the Linux build's help) stays
the one source of the English text: each of its sections (an <h2 id="...">
up to the next one) becomes a page "<id>.html", and what stands before the
first section becomes "index.html". Links to "#<id>" become links to that
page. The project (.hhp), the table of contents (.hhc) and the Turkish pages
are copied from CHM_SOURCE_DIR; the .hhp and .hhc are written in Windows code
page 1254, the code page the help compiler and the viewer read them in. A
section that the table of contents does not name, or a page it names that
is not made, stops the build.
"""
import html
import re
import shutil
import sys
from pathlib import Path

SECTION = re.compile(r'<h2 id="([a-z0-9-]+)">(.*?)</h2>', re.S)


def split_help(text: str):
    """(head, intro, [(id, title, body)]) of the help page."""
    head_end = text.index("<body>") + len("<body>")
    body_end = text.rindex("</body>")
    head, body = text[:head_end], text[head_end:body_end]
    matches = list(SECTION.finditer(body))
    if not matches:
        raise ValueError("the help has no <h2 id=...> sections")
    intro = body[: matches[0].start()]
    sections = []
    for i, m in enumerate(matches):
        end = matches[i + 1].start() if i + 1 < len(matches) else len(body)
        sections.append((m.group(1), m.group(2).strip(), body[m.start() : end]))
    return head, intro, sections


def relink(fragment: str, ids) -> str:
    def page(m):
        target = m.group(1)
        return f'href="{target}.html"' if target in ids else m.group(0)

    return re.sub(r'href="#([a-z0-9-]+)"', page, fragment)


def page_html(head: str, title: str, body: str) -> str:
    head = re.sub(r"<title>.*?</title>", f"<title>{html.escape(title)}</title>", head, flags=re.S)
    return f"{head}\n{body.strip()}\n</body>\n</html>\n"


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    help_file, source_dir, out_dir = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    head, intro, sections = split_help(help_file.read_text(encoding="utf-8"))
    ids = {s[0] for s in sections}

    # The folder is the compiler's working folder: emptied of earlier pages, kept.
    out_dir.mkdir(parents=True, exist_ok=True)
    for old in out_dir.iterdir():
        if old.suffix in (".html", ".hhp", ".hhc"):
            old.unlink()
    made = {"index.html"}
    (out_dir / "index.html").write_text(
        page_html(head, "Vesku Norvix SpellChecker - Help", relink(intro, ids)), encoding="utf-8")
    for section_id, title, body in sections:
        name = f"{section_id}.html"
        made.add(name)
        (out_dir / name).write_text(page_html(head, html.unescape(title), relink(body, ids)), encoding="utf-8")

    for source in sorted(source_dir.iterdir()):
        if source.suffix in (".hhp", ".hhc"):
            (out_dir / source.name).write_bytes(source.read_text(encoding="utf-8").encode("cp1254"))
        elif source.suffix == ".html":
            shutil.copyfile(source, out_dir / source.name)
            made.add(source.name)

    status = 0
    for listing in sorted(out_dir.glob("*.hh[pc]")):
        text = listing.read_text(encoding="cp1254")
        if listing.suffix == ".hhc":
            named = set(re.findall(r'<param name="Local" value="([^"#]+)', text))
        else:
            files = text.split("[FILES]", 1)[1] if "[FILES]" in text else ""
            named = {line.strip() for line in files.splitlines() if line.strip() and not line.startswith("[")}
        for what, names in (("names pages that are not made", named - made), ("does not name", made - named)):
            if names:
                print(f"make-chm-pages.py: {listing.name} {what}: {sorted(names)}", file=sys.stderr)
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The compiled help's pages, made from the help page (ui/help/chm/make-chm-pages.py):

- every section of the help page stands in its own page exactly as written,
  with its links to other sections turned into links to their pages;
- the project and the contents are written in code page 1254 (the Turkish
  titles survive), and name exactly the pages made;
- a section that the contents do not name stops the build.

    chm_pages_test.py SCRIPT HELP.html CHM_SOURCE_DIR SCRATCH_DIR
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

script, help_file, source_dir, scratch = (Path(a) for a in sys.argv[1:5])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def make(help_path, source, out):
    return subprocess.run([sys.executable, str(script), str(help_path), str(source), str(out)],
                          capture_output=True, text=True)


shutil.rmtree(scratch, ignore_errors=True)
scratch.mkdir(parents=True)
out = scratch / "pages"
run = make(help_file, source_dir, out)
check(run.returncode == 0, f"the real help does not make pages: {run.stderr}")

text = help_file.read_text(encoding="utf-8")
sections = list(re.finditer(r'<h2 id="([a-z0-9-]+)">', text))
check(any(m.group(1) == "turkish" for m in sections), "the help has no Turkish-rules section")
for i, m in enumerate(sections):
    end = sections[i + 1].start() if i + 1 < len(sections) else text.rindex("</body>")
    body = re.sub(r'href="#([a-z0-9-]+)"', r'href="\1.html"', text[m.start():end]).strip()
    page = out / f"{m.group(1)}.html"
    check(page.exists() and body in page.read_text(encoding="utf-8"),
          f"{page.name} does not hold its section as written")
index = (out / "index.html").read_text(encoding="utf-8") if (out / "index.html").exists() else ""
check('href="turkish.html"' in index and 'href="#' not in index, "the index's links do not go to the pages")

contents = (out / "NorvixSpellerOLH.hhc").read_bytes() if (out / "NorvixSpellerOLH.hhc").exists() else b""
check("Türkçe kurallar".encode("cp1254") in contents, "the contents are not in code page 1254")

# A new section without its entry in the contents.
extra = scratch / "help-with-new-section.html"
extra.write_text(text.replace("</body>", '<h2 id="newsection">New</h2><p>x</p>\n</body>'), encoding="utf-8")
run = make(extra, source_dir, scratch / "pages-extra")
check(run.returncode != 0 and "newsection.html" in run.stderr, "a section missing from the contents went through")

for f in failures:
    print(f"chm_pages_test: {f}", file=sys.stderr)
print("chm pages as expected" if not failures else f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
